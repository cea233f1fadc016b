import { Dialog, DialogContent, DialogTitle } from '@quillmere/ui';
import type { ReactNode } from 'react';
import type { AssessmentTileProps } from './AssessmentTile';
import { codesLine, infoHtml } from './infoText';

/** A field of one line: its label beside its value, as the book details show theirs. */
function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <>
      <dt className="qm-max-w-[10rem] qm-font-medium qm-text-muted-foreground">{label}</dt>
      <dd className="qm-m-0 qm-min-w-0 qm-break-words">{children}</dd>
    </>
  );
}

/** A field of formatted text: its label above a box that scrolls when the text is long. */
function HtmlField({ label, html, fallback }: { label: string; html: string | null | undefined; fallback: string }) {
  const safe = infoHtml(html);
  return (
    <>
      <dt className="qm-col-span-2 qm-mt-1 qm-font-medium qm-text-muted-foreground">{label}</dt>
      <dd className="qm-col-span-2 qm-m-0 qm-max-h-40 qm-overflow-y-auto qm-rounded-md qm-border qm-bg-muted/40 qm-p-3">
        {safe ? <div dangerouslySetInnerHTML={{ __html: safe }} /> : <span className="qm-text-muted-foreground">{fallback}</span>}
      </dd>
    </>
  );
}

/** What the tile knows of its assessment: title, course, codes, description and instructions. */
export function AssessmentInfoDialog(props: AssessmentTileProps & { onClose: () => void }) {
  const { title, courseName, assessmentCode, unitCode, description, learnerInstructions, trainerInstructions, onClose } = props;
  const codes = codesLine(assessmentCode, unitCode);
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined} className="qm-max-h-[90vh] qm-overflow-y-auto">
        {/* The title keeps clear of the close control in the corner. */}
        <DialogTitle className="qm-pr-8 qm-leading-snug">{title?.trim() || 'No title'}</DialogTitle>
        <dl className="qm-m-0 qm-grid qm-grid-cols-[auto_1fr] qm-gap-x-4 qm-gap-y-2 qm-text-sm">
          <Field label="Title">{title?.trim() || 'No title'}</Field>
          <Field label="Course">{courseName?.trim() || 'No course'}</Field>
          <Field label="Assessment Code / Unit Code">{codes || 'No codes'}</Field>
          <HtmlField label="Description" html={description} fallback="No description" />
          <HtmlField label="Learner Instructions" html={learnerInstructions} fallback="No instructions" />
          <HtmlField label="Trainer Instructions" html={trainerInstructions} fallback="No instructions" />
        </dl>
      </DialogContent>
    </Dialog>
  );
}
