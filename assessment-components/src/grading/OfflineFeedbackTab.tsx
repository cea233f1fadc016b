import { Button, Label, RadioGroup, RadioGroupItem, toast } from '@quillmere/ui';
import { FileText, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { QuillmereAttempt, UploadDoc } from '../model';
import { DocumentsUploadButton, openDocument } from '../form/AttemptPanels';
import type { OfflineResult } from './gradingForm';

export interface OfflineFeedbackTabProps {
  attempt: QuillmereAttempt;
  result: OfflineResult | '';
  onResultChange: (result: OfflineResult) => void;
  /** Marking is complete, or only the retry decision may change: nothing here changes then. */
  readOnly: boolean;
  resultError?: string;
  handleFileUpload?: (file: File) => Promise<UploadDoc>;
  /** Adds the uploaded feedback documents to the attempt. */
  onAddFeedback: (entries: AttemptDocument[], docs: UploadDoc[]) => Promise<void>;
  onRemoveFeedback: (uploadId: string) => void;
}

/** A document of a paper submission as the attempt stores it. */
export type AttemptDocument = NonNullable<QuillmereAttempt['offlineFeedbackDocuments']>[number];

const RESULT_WORDS: Record<OfflineResult, string> = { S: 'S - Satisfactory', NYS: 'NYS - Not Yet Satisfactory' };

/** A file's size as a reader expects it: megabytes to one decimal. */
export const sizeInMegabytes = (bytes: number | undefined) => `${((bytes ?? 0) / (1024 * 1024)).toFixed(1)} MB`;

function DocumentRow({ doc, attempt, onRemove }: { doc: AttemptDocument; attempt: QuillmereAttempt; onRemove?: () => void }) {
  return (
    <li className="qm-flex qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-bg-background qm-p-3 qm-text-sm">
      <FileText className="qm-h-5 qm-w-5 qm-shrink-0 qm-text-muted-foreground" aria-hidden />
      <span className="qm-min-w-0 qm-flex-1">
        <span className="qm-block qm-truncate qm-font-medium">{doc.fileName}</span>
        <span className="qm-text-xs qm-text-muted-foreground">{sizeInMegabytes(doc.fileSize)}</span>
      </span>
      <Button size="sm" variant="outline" onClick={() => openDocument(doc.uploadId, attempt.uploadDocs, (message) => toast.error(message))}>
        View
      </Button>
      {onRemove && (
        <Button size="icon" variant="ghost" aria-label={`Remove ${doc.fileName}`} onClick={onRemove}>
          <Trash2 className="qm-h-4 qm-w-4" />
        </Button>
      )}
    </li>
  );
}

/** The marker's side of a paper submission: the student's documents, the marked feedback, and the result. */
export function OfflineFeedbackTab({ attempt, result, onResultChange, readOnly, resultError, handleFileUpload, onAddFeedback, onRemoveFeedback }: OfflineFeedbackTabProps) {
  const [busy, setBusy] = useState(false);
  const submitted = attempt.completedOfflineDocuments ?? [];
  const feedback = attempt.offlineFeedbackDocuments ?? [];

  const upload = async (files: File[]) => {
    if (!handleFileUpload) return;
    setBusy(true);
    try {
      const docs = await Promise.all(files.map((file) => handleFileUpload(file)));
      const entries = docs.map((doc, index) => ({
        uploadId: doc.id,
        fileName: doc.origFileName || files[index].name,
        fileSize: doc.fileSize || files[index].size,
        mimeType: doc.mimeType || files[index].type,
      }));
      await onAddFeedback(entries, docs);
      toast.success(`Successfully uploaded ${docs.length} feedback ${docs.length === 1 ? 'document' : 'documents'}`);
    } catch {
      toast.error('Failed to upload feedback document');
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="qm-flex qm-flex-col qm-gap-5 qm-rounded-xl qm-border qm-bg-card qm-p-5" data-testid="offline-feedback">
      <p className="qm-m-0 qm-text-sm">This student submitted an offline assessment document(s). Upload your marked feedback here.</p>
      <section className="qm-flex qm-flex-col qm-gap-2">
        <h4 className="qm-m-0 qm-text-sm qm-font-semibold">Student's Submitted Documents</h4>
        <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-2 qm-p-0">
          {submitted.map((doc) => (
            <DocumentRow key={doc.uploadId} doc={doc} attempt={attempt} />
          ))}
        </ul>
      </section>
      <section className="qm-flex qm-flex-col qm-gap-2">
        <h4 className="qm-m-0 qm-text-sm qm-font-semibold">Upload Marked Feedback Documents</h4>
        {!handleFileUpload ? (
          <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">File upload is not available in this context</p>
        ) : (
          !readOnly && (
            <DocumentsUploadButton busy={busy} testId="feedback-documents-input" onFiles={(files) => void upload(files)}>
              {busy ? 'Uploading...' : 'Upload Feedback Documents'}
            </DocumentsUploadButton>
          )
        )}
        {feedback.length > 0 && (
          <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-2 qm-p-0">
            {feedback.map((doc) => (
              <DocumentRow key={doc.uploadId} doc={doc} attempt={attempt} onRemove={readOnly ? undefined : () => onRemoveFeedback(doc.uploadId)} />
            ))}
          </ul>
        )}
      </section>
      <section className="qm-flex qm-flex-col qm-gap-2">
        <h4 className="qm-m-0 qm-text-sm qm-font-semibold">Assessment Result</h4>
        {readOnly ? (
          <div className="qm-flex qm-flex-col qm-gap-1 qm-text-sm">
            <p className="qm-m-0">
              <span className="qm-font-semibold">Result:</span> {result ? RESULT_WORDS[result] : 'Not set'}
            </p>
            {attempt.isMarkingComplete && <p className="qm-m-0 qm-text-muted-foreground">Marking is complete. This is how students will see the result.</p>}
          </div>
        ) : (
          <RadioGroup value={result} onValueChange={(value) => onResultChange(value as OfflineResult)} aria-label="Assessment Result" className="qm-flex qm-flex-col qm-gap-2">
            {(Object.keys(RESULT_WORDS) as OfflineResult[]).map((value) => (
              <div key={value} className="qm-flex qm-items-center qm-gap-2">
                <RadioGroupItem value={value} id={`offline-result-${value}`} />
                <Label htmlFor={`offline-result-${value}`}>{RESULT_WORDS[value]}</Label>
              </div>
            ))}
          </RadioGroup>
        )}
        {resultError && (
          <p role="alert" className="qm-m-0 qm-text-sm qm-font-medium qm-text-destructive">
            {resultError}
          </p>
        )}
      </section>
    </div>
  );
}
