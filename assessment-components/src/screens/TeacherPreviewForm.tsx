import { Button } from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { ArrowLeft, Eye } from 'lucide-react';
import { useMemo } from 'react';
import type { QuillmereAttempt, UploadDoc } from '../model';
import type { ElementInstance } from '../elements/types';
import { FormSubmitComponent, type FormUpdateMutation } from '../form/FormSubmitComponent';
import { fileExt } from '../runtime/files';
import type { TeacherPreviewFormProps } from './types';

/** In the preview nothing is written: the form's saves and hand-in go nowhere. */
const NO_WRITES: FormUpdateMutation = { mutateAsync: async () => undefined, status: 'idle' };

/** A preview upload stays on this computer: it is answered with a document that points nowhere. */
export async function previewUpload(file: File): Promise<UploadDoc> {
  return {
    id: `preview-${Date.now()}`,
    fileSize: file.size,
    mimeType: file.type,
    origFileExt: fileExt(file.name),
    origFileName: file.name,
    presignedURL: '',
    presignedURLExpiryDate: '',
    s3BucketName: '',
    s3FileKey: '',
    s3UploadStatus: '',
    userId: '',
    presignedURLExpiryTS: 0,
    deleted: false,
  };
}

/** The trainer tries the form as a student would see it, without handing anything in. */
export function TeacherPreviewForm({ assessmentId, onGetAssessment, navigate, header, contentClassName, showBackButton = true, backLabel = 'Back to Students', moodleNavbarOffset = true, userRTO }: TeacherPreviewFormProps) {
  const assessment = useQuery({ queryKey: ['assessment-preview', assessmentId], queryFn: onGetAssessment });
  const data = assessment.data;
  const hasOffline = Object.values(data?.data?.offlineDocument ?? {}).some((files) => Array.isArray(files) && files.length > 0);
  // With a paper alternative, a stand-in attempt carries its documents so the tab can be tried.
  const placeholder = useMemo<QuillmereAttempt | undefined>(
    () => (data && hasOffline ? ({ id: 'preview-attempt', assessmentId, answers: [], data: data.data, uploadDocs: data.uploadDocs } as unknown as QuillmereAttempt) : undefined),
    [data, hasOffline, assessmentId],
  );
  const back = showBackButton && (
    <Button variant="ghost" className="qm-self-start" onClick={() => navigate('/')}>
      <ArrowLeft className="qm-h-4 qm-w-4" /> {backLabel}
    </Button>
  );

  let body;
  if (assessment.isPending) body = <p role="status" className="qm-m-0 qm-text-sm qm-text-muted-foreground">Loading assessment preview...</p>;
  else if (assessment.error) body = <p role="alert" className="qm-m-0 qm-text-sm qm-text-destructive">Error: {assessment.error.message}</p>;
  else if (!data?.content || data.content.length === 0) body = <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">No assessment content found</p>;
  else {
    body = (
      <FormSubmitComponent
        content={data.content as ElementInstance[]}
        updateAttemptMutation={NO_WRITES}
        attemptId={undefined}
        handleFileUpload={previewUpload}
        currentAttempt={placeholder}
        startingQuestionNumber={data.data?.startingQuestionNumber ?? 1}
        learnerInstructions={data.learnerInstructions}
        userRTO={userRTO || undefined}
        previewMode
        moodleNavbarOffset={moodleNavbarOffset}
        onNavigate={navigate}
      />
    );
  }
  return (
    <div className={contentClassName ?? 'qm-flex qm-flex-col qm-gap-4'}>
      {back}
      {header as React.ReactNode}
      <div className="qm-mx-auto qm-flex qm-w-full qm-max-w-4xl qm-items-start qm-gap-3 qm-rounded-xl qm-border qm-border-violet-200 qm-bg-violet-50 qm-p-4" role="note">
        <Eye className="qm-mt-0.5 qm-h-5 qm-w-5 qm-shrink-0 qm-text-violet-700" aria-hidden />
        <div className="qm-flex qm-flex-col qm-gap-1">
          <p className="qm-m-0 qm-font-semibold qm-text-violet-900">Teacher Preview Mode</p>
          <p className="qm-m-0 qm-text-sm qm-text-violet-900/80">You can fill out the form to test it, but you cannot submit it. This is for testing purposes only.</p>
        </div>
      </div>
      {body}
    </div>
  );
}
