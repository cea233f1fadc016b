import { Button, Collapsible, CollapsibleContent, CollapsibleTrigger, cn } from '@quillmere/ui';
import { ChevronDown, FileText, Trash2, Upload } from 'lucide-react';
import { useRef, useState, type ComponentType, type ReactNode } from 'react';
import { questionNumbers, type AttemptAnswer, type OfflineDocumentFile, type QuillmereAttempt, type UploadDoc } from '../model';
import { HtmlView } from '../html/HtmlView';
import { hasTextContent } from '../html/helpers';
import { definitionOf } from '../elements/registry';
import type { ElementInstance, ReviewComponentProps } from '../elements/types';
import { hasContent } from '../runtime/answerContent';
import { offlineDownloads } from '../runtime/offlineDocuments';
import { openableUrl } from '../runtime/safeUrl';
import { answersByContentId } from '../runtime/formAnswers';

export const LINK_UNAVAILABLE = 'Download link is not available. Please try refreshing the page.';
export const COMPLETED_DOCUMENT_TYPES = '.pdf,.doc,.docx,audio/*,video/*';

/** Opens a stored file in a new window when its address is a web address; tells why not otherwise. */
export function openDocument(uploadId: string | undefined, docs: readonly UploadDoc[] | undefined, onUnavailable: (message: string) => void) {
  const url = openableUrl(docs?.find((doc) => doc.id === uploadId)?.presignedURL);
  if (!url) return onUnavailable(LINK_UNAVAILABLE);
  window.open(url, '_blank', 'noopener,noreferrer');
}

export interface OfflineAlternativeProps {
  attempt: QuillmereAttempt | undefined;
  userRTO: string;
  busy: boolean;
  disabled: boolean;
  onUpload: (files: File[]) => void;
  onRemove: (uploadId: string) => void;
}

/** The paper alternative: its documents to download, and the completed ones the student hands in. */
export function OfflineAlternative({ attempt, userRTO, busy, disabled, onUpload, onRemove }: OfflineAlternativeProps) {
  const { files, label } = offlineDownloads(attempt, userRTO);
  const completed = attempt?.completedOfflineDocuments ?? [];
  const [message, setMessage] = useState<string | undefined>(undefined);
  return (
    <div className="qm-flex qm-flex-col qm-gap-4 qm-rounded-xl qm-border qm-bg-card qm-p-5">
      <p className="qm-m-0 qm-text-sm">Download and complete the offline assessment document as an alternative to the online form.</p>
      {files.length === 0 ? (
        <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">No offline document available.</p>
      ) : (
        <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-2 qm-p-0">
          {files.map((file, index) => (
            <li key={`${file.uploadId}-${index}`} className="qm-flex qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-p-3">
              <FileText className="qm-h-5 qm-w-5 qm-text-muted-foreground" aria-hidden />
              <span className="qm-min-w-0 qm-flex-1 qm-truncate qm-text-sm qm-font-medium">{file.fileName}</span>
              <span className="qm-rounded qm-bg-muted qm-px-2 qm-py-0.5 qm-text-xs qm-font-semibold">{label}</span>
              <Button size="sm" variant="outline" onClick={() => openDocument(file.uploadId, attempt?.uploadDocs, setMessage)}>
                Download
              </Button>
            </li>
          ))}
        </ul>
      )}
      {message && (
        <p role="alert" className="qm-m-0 qm-text-sm qm-text-destructive">
          {message}
        </p>
      )}
      <div className="qm-flex qm-flex-col qm-gap-2">
        <DocumentsUploadButton busy={busy} disabled={disabled} testId="completed-documents-input" onFiles={onUpload}>
          {busy ? 'Uploading completed documents...' : 'Upload Completed Documents'}
        </DocumentsUploadButton>
        {completed.map((doc) => (
          <CompletedDocument key={doc.uploadId} doc={doc} onRemove={disabled ? undefined : () => onRemove(doc.uploadId)} />
        ))}
      </div>
    </div>
  );
}

/** A button that picks several paper documents (PDF, Word, audio, video) and hands them on. */
export function DocumentsUploadButton({ busy, disabled = false, testId, onFiles, children }: { busy: boolean; disabled?: boolean; testId: string; onFiles: (files: File[]) => void; children: ReactNode }) {
  const picker = useRef<HTMLInputElement>(null);
  return (
    <>
      <Button variant="secondary" disabled={busy || disabled} onClick={() => picker.current?.click()} className="qm-self-start">
        <Upload className="qm-h-4 qm-w-4" /> {children}
      </Button>
      <input
        ref={picker}
        type="file"
        hidden
        multiple
        accept={COMPLETED_DOCUMENT_TYPES}
        data-testid={testId}
        onChange={(event) => {
          const chosen = [...(event.target.files ?? [])];
          event.target.value = '';
          if (chosen.length > 0) onFiles(chosen);
        }}
      />
    </>
  );
}

function CompletedDocument({ doc, onRemove }: { doc: OfflineDocumentFile; onRemove?: () => void }) {
  return (
    <div className="qm-flex qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-bg-emerald-50 qm-p-3 qm-text-sm" data-completed-document={doc.uploadId}>
      <FileText className="qm-h-5 qm-w-5 qm-text-emerald-700" aria-hidden />
      <span className="qm-min-w-0 qm-flex-1 qm-truncate">{doc.fileName}</span>
      {onRemove && (
        <Button size="icon" variant="ghost" aria-label={`Remove ${doc.fileName}`} onClick={onRemove}>
          <Trash2 className="qm-h-4 qm-w-4" />
        </Button>
      )}
    </div>
  );
}

/** Words of a type tag: "FillInTheBlankField" reads "Fill In The Blank Field". */
export const typeWords = (type: string | undefined) => (type ?? 'Answer').replace(/([a-z])([A-Z])/g, '$1 $2');

function orphanValue(value: unknown) {
  if (typeof value === 'boolean') return value ? 'Checked' : 'Unchecked';
  if (typeof value === 'number') return String(value);
  if (value === null || value === undefined) return 'No answer provided';
  if (typeof value === 'string') return hasTextContent(value) || /<img|<video|<audio/i.test(value) ? <HtmlView html={value} /> : 'Empty answer';
  return <pre className="qm-m-0 qm-whitespace-pre-wrap qm-text-xs">{JSON.stringify(value, null, 2)}</pre>;
}

/** Saved answers that belong to no question of the form any more, shown for reference. */
export function OrphanedAnswers({ answers }: { answers: AttemptAnswer[] }) {
  const [open, setOpen] = useState(false);
  if (answers.length === 0) return null;
  const one = answers.length === 1;
  return (
    <Collapsible open={open} onOpenChange={setOpen} className="qm-rounded-xl qm-border qm-border-amber-300 qm-bg-amber-50/70">
      <CollapsibleTrigger className="qm-flex qm-w-full qm-items-center qm-justify-between qm-px-4 qm-py-3 qm-text-sm qm-font-semibold">
        Orphaned Answers Found
        <ChevronDown className={cn('qm-h-4 qm-w-4 qm-transition-transform', open && 'qm-rotate-180')} aria-hidden />
      </CollapsibleTrigger>
      <CollapsibleContent className="data-[state=closed]:qm-hidden qm-flex qm-flex-col qm-gap-3 qm-px-4 qm-pb-4 qm-text-sm">
        <p className="qm-m-0">
          {`We found ${answers.length} orphaned ${one ? 'answer' : 'answers'} that ${one ? "doesn't" : "don't"} appear to match any current questions. ${one ? "It's" : "They're"} shown here for reference, just in case. As long as all current questions are filled out, no action is needed.`}
        </p>
        {answers.map((answer, index) => (
          <div key={answer.id ?? index} className="qm-rounded-md qm-border qm-bg-background qm-p-3">
            <p className="qm-m-0 qm-font-semibold">
              Answer {index + 1} <span className="qm-font-normal qm-text-muted-foreground">· {typeWords(answer.type)}</span>
            </p>
            {orphanValue(answer.answer)}
          </div>
        ))}
      </CollapsibleContent>
    </Collapsible>
  );
}

/** Saved answers whose element is not in the content and whose value is not empty. */
export function orphanedAnswers(answers: readonly AttemptAnswer[] | undefined, elementIds: ReadonlySet<string>): AttemptAnswer[] {
  return (answers ?? []).filter((answer) => !elementIds.has(answer.contentId) && (hasContent(answer.answer) || (answer.uploadIds?.length ?? 0) > 0));
}

/** A handed-in attempt: its paper submission when there is one, then every question's read-only view. */
export function HandedInView({ attempt, content, startingQuestionNumber, onUnavailable }: { attempt: QuillmereAttempt; content: ElementInstance[]; startingQuestionNumber: number; onUnavailable: (message: string) => void }) {
  const numbers = questionNumbers(content, startingQuestionNumber);
  const answers = answersByContentId(attempt.answers);
  const completed = attempt.completedOfflineDocuments ?? [];
  const feedback = attempt.offlineFeedbackDocuments ?? [];
  return (
    <div className="qm-flex qm-flex-col qm-gap-4" data-testid="handed-in-attempt">
      {completed.length > 0 && (
        <section className="qm-flex qm-flex-col qm-gap-3 qm-rounded-xl qm-border qm-bg-card qm-p-5" aria-label="Offline Assessment Submission">
          <h3 className="qm-m-0 qm-text-base qm-font-semibold">Offline Assessment Submission</h3>
          {completed.map((doc) => (
            <div key={doc.uploadId} className="qm-flex qm-items-center qm-gap-3 qm-text-sm">
              <span className="qm-flex-1 qm-truncate">{doc.fileName}</span>
              <Button size="sm" variant="outline" onClick={() => openDocument(doc.uploadId, attempt.uploadDocs, onUnavailable)}>
                View Document
              </Button>
            </div>
          ))}
          {attempt.offlineDocumentResult && (
            <p className="qm-m-0 qm-text-sm">
              <span className="qm-font-semibold">Result:</span> {attempt.offlineDocumentResult === 'S' ? 'Satisfactory' : 'Not Yet Satisfactory'}
            </p>
          )}
          {feedback.map((doc) => (
            <div key={doc.uploadId} className="qm-flex qm-items-center qm-gap-3 qm-text-sm">
              <span className="qm-flex-1 qm-truncate">Feedback Document · {doc.fileName}</span>
              <Button size="sm" variant="outline" onClick={() => openDocument(doc.uploadId, attempt.uploadDocs, onUnavailable)}>
                Download Feedback
              </Button>
            </div>
          ))}
        </section>
      )}
      {content.map((element) => {
        const definition = definitionOf(element.type);
        const Review = (definition?.reviewComponent ?? (definition?.isDisplay ? definition.formComponent : undefined)) as ComponentType<ReviewComponentProps> | undefined;
        if (!Review) return null;
        return (
          <Review
            key={element.id}
            elementInstance={element}
            questionNumber={numbers.get(element.id) ?? null}
            studentAnswer={answers.get(element.id)}
            isMarkingComplete={attempt.isMarkingComplete}
            answers={attempt.answers}
            uploadDocs={attempt.uploadDocs}
          />
        );
      })}
    </div>
  );
}
