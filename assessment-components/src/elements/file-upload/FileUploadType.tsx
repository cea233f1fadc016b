import { Button, cn, toast } from '@quillmere/ui';
import { Upload, X } from 'lucide-react';
import { useState } from 'react';
import { useDropzone } from 'react-dropzone';
import { z } from 'zod';
import type { AttemptAnswer, UploadDoc } from '../../model';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView, answerDocs } from '../../question-views/QuestionReviewView';
import { UploadDocCard } from '../../question-views/UploadDocCard';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition, GradingComponentProps, ReviewComponentProps } from '../types';
import { constructQuestion, isRequired, settingsOf, useInputValue } from '../inputRule';
import { AnswerGuide } from '../inputs/AnswerGuide';
import { REQUIRED } from '../inputs/textTypes';
import { loadDocx } from '../wordPieces';
import { annotatableDocs, prepareForAnnotation } from './annotate';
import { acceptAttribute, DEFAULT_ALLOWED_TYPES, DEFAULT_MAX_SIZE, fileRefusal } from './fileRules';

const idsOf = (value: unknown): string[] => {
  if (Array.isArray(value)) return value.filter((id): id is string => typeof id === 'string');
  if (value && typeof value === 'object' && Array.isArray((value as { uploadIds?: unknown }).uploadIds)) return idsOf((value as { uploadIds: unknown }).uploadIds);
  return [];
};

export const validateFileUpload = (element: ElementInstance, value: unknown) => !isRequired(element) || idsOf(value).length > 0;

export const NO_UPLOAD_FUNCTION = 'File upload function not available';

/** Checks every file first; only when all pass are they uploaded, together. Any refusal or failure adds nothing. */
export async function uploadAll(
  files: readonly File[],
  settings: Record<string, unknown>,
  upload: ((file: File) => Promise<UploadDoc>) | undefined,
): Promise<{ docs: UploadDoc[] } | { error: string }> {
  if (!upload) return { error: NO_UPLOAD_FUNCTION };
  const refusals = files.map((file) => fileRefusal(file, settings)).filter((refusal): refusal is string => refusal !== undefined);
  if (refusals.length > 0) return { error: refusals.join(' ') };
  try {
    return { docs: await Promise.all(files.map((file) => upload(file))) };
  } catch (error) {
    console.error('Error uploading files:', error);
    return { error: error instanceof Error && error.message ? error.message : 'Upload failed' };
  }
}

function DropZone({ multiple, disabled, busy, accept, onFiles, idle }: { multiple: boolean; disabled: boolean; busy: boolean; accept?: string; onFiles: (files: File[]) => void; idle: string }) {
  const { getRootProps, getInputProps, isDragActive } = useDropzone({ multiple, disabled: disabled || busy, onDrop: (files) => files.length > 0 && onFiles(files), noKeyboard: false });
  return (
    <div
      {...getRootProps({
        className: cn(
          'qm-flex qm-cursor-pointer qm-flex-col qm-items-center qm-justify-center qm-gap-2 qm-rounded-lg qm-border-2 qm-border-dashed qm-border-input qm-bg-muted/30 qm-p-6 qm-text-center qm-text-sm qm-text-muted-foreground qm-transition-colors hover:qm-bg-muted/60',
          isDragActive && 'qm-border-primary qm-bg-primary/5',
          (disabled || busy) && 'qm-cursor-not-allowed qm-opacity-60',
        ),
      })}
    >
      <input {...getInputProps({ accept })} data-testid="file-input" />
      <Upload className="qm-h-6 qm-w-6" aria-hidden />
      <span className="qm-font-medium">{busy ? 'Uploading...' : idle}</span>
    </div>
  );
}

function FileUploadInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, handleFileUpload, uploadDocs, submitValue } = props;
  const { value, invalid, setInvalid } = useInputValue<unknown>(props, validateFileUpload);
  const [ids, setIds] = useState<string[]>(() => idsOf(value));
  const [docs, setDocs] = useState<UploadDoc[]>(() => uploadDocs ?? []);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const settings = settingsOf(element);

  const handOn = (next: string[]) => {
    setIds(next);
    const passes = validateFileUpload(element, next);
    setInvalid(!passes);
    if (passes) submitValue(element.id, next);
  };

  const onFiles = async (files: File[]) => {
    if (isAutofilled || busy) return;
    setBusy(true);
    setError(undefined);
    const outcome = await uploadAll(files, settings, handleFileUpload);
    setBusy(false);
    if ('error' in outcome) {
      setError(outcome.error);
      setInvalid(true);
      return;
    }
    setDocs((held) => [...held, ...outcome.docs]);
    handOn([...ids, ...outcome.docs.map((doc) => doc.id)]);
  };

  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <DropZone multiple disabled={isAutofilled} busy={busy} accept={acceptAttribute(settings.allowedTypes)} onFiles={(files) => void onFiles(files)} idle="Click or drag files to upload" />
      {error && (
        <p role="alert" className="qm-m-0 qm-text-sm qm-text-destructive">
          {error}
        </p>
      )}
      {ids.length > 0 && (
        <div className="qm-flex qm-flex-col qm-gap-2">
          {ids.map((id) => {
            const doc = docs.find((candidate) => candidate.id === id);
            const remove = () => handOn(ids.filter((held) => held !== id));
            return doc ? (
              <UploadDocCard key={id} doc={doc} onDelete={remove} hideDelete={isAutofilled} />
            ) : (
              <div key={id} className="qm-flex qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-p-3 qm-text-sm">
                <span className="qm-flex-1 qm-italic qm-text-muted-foreground">File not found</span>
                {!isAutofilled && (
                  <Button variant="ghost" size="icon" aria-label="Remove missing file" onClick={remove}>
                    <X className="qm-h-4 qm-w-4" />
                  </Button>
                )}
              </div>
            );
          })}
        </div>
      )}
    </QuestionFrame>
  );
}

/** The marker's attachments to a handed-in answer, and the student's documents to annotate. */
function FeedbackAttachments({ element, answer, currentAttempt, onGradeChange, handleFileUpload, permissions, navigate }: {
  element: ElementInstance;
  answer: AttemptAnswer | undefined;
  currentAttempt: GradingComponentProps['currentAttempt'];
  onGradeChange: GradingComponentProps['onGradeChange'];
  handleFileUpload: GradingComponentProps['handleFileUpload'];
  permissions: string[] | undefined;
  navigate: GradingComponentProps['navigate'];
}) {
  const [busy, setBusy] = useState(false);
  const [converting, setConverting] = useState(false);
  const feedbackIds = answer?.feedbackDocumentIds ?? [];
  const docs = answerDocs(answer, currentAttempt?.uploadDocs);
  const feedbackDocs = docs.filter((doc) => feedbackIds.includes(doc.id));
  const base = { id: answer?.id ?? `temp:${element.id}`, contentId: element.id, type: element.type };

  const addFeedback = async (files: File[]) => {
    if (!handleFileUpload) return;
    setBusy(true);
    try {
      for (const file of files.slice(0, 1)) {
        const doc = await handleFileUpload(file);
        onGradeChange?.({
          ...base,
          answer: answer?.answer ?? null,
          uploadIds: [...(answer?.uploadIds ?? []), doc.id],
          feedbackDocumentIds: [...feedbackIds, doc.id],
          uploadDocs: [...(answer?.uploadDocs ?? []), doc],
          resolve: (stored) => ({
            uploadIds: [...(stored?.uploadIds ?? []), doc.id],
            feedbackDocumentIds: [...(stored?.feedbackDocumentIds ?? []), doc.id],
            uploadDocs: [...(stored?.uploadDocs ?? []), doc],
          }),
        });
      }
    } catch (error) {
      console.error('Error uploading feedback document:', error);
    } finally {
      setBusy(false);
    }
  };

  const removeFeedback = (docId: string) =>
    onGradeChange?.({
      ...base,
      uploadIds: (answer?.uploadIds ?? []).filter((id) => id !== docId),
      feedbackDocumentIds: feedbackIds.filter((id) => id !== docId),
      resolve: (stored) => ({
        uploadIds: (stored?.uploadIds ?? []).filter((id) => id !== docId),
        feedbackDocumentIds: (stored?.feedbackDocumentIds ?? []).filter((id) => id !== docId),
      }),
    });

  const annotate = async (doc: UploadDoc) => {
    const prepared = await prepareForAnnotation(doc, { onConverting: setConverting });
    if ('refusal' in prepared) {
      toast.error(prepared.refusal);
      return;
    }
    navigate?.(`${window.location.pathname}/annotate`, {
      state: { pdfUrl: prepared.pdfUrl, fileName: prepared.fileName, answerId: answer?.id, questionId: element.id, isOfflineDoc: false, isPreview: !handleFileUpload },
    });
  };

  const studentDocs = annotatableDocs(docs.filter((doc) => !feedbackIds.includes(doc.id)));
  return (
    <div className="qm-flex qm-flex-col qm-gap-3">
      {currentAttempt?.submitted && handleFileUpload && (
        <div className="qm-flex qm-flex-col qm-gap-2">
          <p className="qm-m-0 qm-text-sm qm-font-semibold">Attachments</p>
          <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">Upload attachments for this student's submission.</p>
          <DropZone multiple={false} disabled={false} busy={busy} onFiles={(files) => void addFeedback(files)} idle="Click or drag file to upload" />
          {feedbackDocs.map((doc) => (
            <UploadDocCard key={doc.id} doc={doc} onDelete={removeFeedback} />
          ))}
        </div>
      )}
      {permissions?.includes('VET:Annotate') && studentDocs.length > 0 && (
        <div className="qm-flex qm-flex-col qm-gap-2">
          <p className="qm-m-0 qm-text-sm qm-font-semibold">Annotate student submission:</p>
          {studentDocs.map((doc) => (
            <div key={doc.id} className="qm-flex qm-items-center qm-gap-2 qm-text-sm">
              <span className="qm-flex-1 qm-truncate">{doc.origFileName}</span>
              <Button size="sm" variant="outline" onClick={() => void annotate(doc)}>
                Annotate
              </Button>
            </div>
          ))}
        </div>
      )}
      {converting && (
        <div role="status" className="qm-fixed qm-inset-0 qm-z-50 qm-flex qm-items-center qm-justify-center qm-bg-background/80 qm-text-sm qm-font-medium">
          Converting to PDF for annotating…
        </div>
      )}
    </div>
  );
}

function FileUploadGrading(props: GradingComponentProps) {
  return (
    <QuestionGradingView
      {...props}
      afterNotes={
        <FeedbackAttachments
          element={props.elementInstance}
          answer={props.studentAnswer}
          currentAttempt={props.currentAttempt}
          onGradeChange={props.onGradeChange}
          handleFileUpload={props.handleFileUpload}
          permissions={props.permissions}
          navigate={props.navigate}
        />
      }
    />
  );
}

function FileUploadReview(props: ReviewComponentProps) {
  const feedbackIds = props.studentAnswer?.feedbackDocumentIds ?? [];
  const feedback = answerDocs(props.studentAnswer, props.uploadDocs).filter((doc) => feedbackIds.includes(doc.id));
  // The student's own files are shown as the answer; the trainer's attachments follow the feedback.
  const answer = props.studentAnswer && { ...props.studentAnswer, answer: idsOf(props.studentAnswer.answer ?? props.studentAnswer.uploadIds).filter((id) => !feedbackIds.includes(id)) };
  return (
    <QuestionReviewView
      {...props}
      studentAnswer={answer}
      afterNotes={
        props.isMarkingComplete && feedback.length > 0 ? (
          <div className="qm-flex qm-flex-col qm-gap-2">
            <p className="qm-m-0 qm-text-sm qm-font-semibold">Attachments:</p>
            {feedback.map((doc) => (
              <UploadDocCard key={doc.id} doc={doc} hideDelete />
            ))}
          </div>
        ) : (
          props.afterNotes
        )
      }
    />
  );
}

export const fileUploadDefinition: FormElementDefinition = {
  type: 'FileUpload',
  construct: constructQuestion('FileUpload', { maxSize: DEFAULT_MAX_SIZE, allowedTypes: [...DEFAULT_ALLOWED_TYPES] }, { uploadIds: [], notes: '' }),
  designerBtnElement: { label: 'File Upload Question' },
  formComponent: FileUploadInput,
  reviewComponent: FileUploadReview,
  gradingComponent: FileUploadGrading,
  trainerGuideComponent: AnswerGuide,
  validate: validateFileUpload,
  baseSchema: (element) => (isRequired(element) ? z.array(z.string(), { error: REQUIRED }).min(1, REQUIRED) : z.array(z.string()).nullish()),
  wordExport: async () => {
    const { Paragraph, TextRun } = await loadDocx();
    return [new Paragraph({ children: [new TextRun({ text: ' ', italics: true, color: '999999' })], shading: { fill: 'F2F2F2' } })];
  },
};

registerFormElement(fileUploadDefinition);
