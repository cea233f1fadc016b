import { Dialog, DialogContent, DialogHeader, DialogTitle } from '@quillmere/ui';
import type { ReactNode } from 'react';
import type { AssessmentTileProps } from './AssessmentTile';
import { codesLine, infoHtml } from './infoText';

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="qm-flex qm-flex-col qm-gap-1">
      <dt className="qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">{label}</dt>
      <dd className="qm-m-0 qm-text-sm">{children}</dd>
    </div>
  );
}

function HtmlField({ label, html, fallback }: { label: string; html: string | null | undefined; fallback: string }) {
  const safe = infoHtml(html);
  return (
    <Field label={label}>
      {safe ? (
        <div className="qm-prose-sm qm-max-h-40 qm-overflow-y-auto qm-rounded-md qm-border qm-bg-muted/40 qm-p-2" dangerouslySetInnerHTML={{ __html: safe }} />
      ) : (
        <span className="qm-text-muted-foreground">{fallback}</span>
      )}
    </Field>
  );
}

/** What the tile knows of its assessment: title, course, codes, description and instructions. */
export function AssessmentInfoDialog(props: AssessmentTileProps & { onClose: () => void }) {
  const { title, courseName, assessmentCode, unitCode, description, learnerInstructions, trainerInstructions, onClose } = props;
  const codes = codesLine(assessmentCode, unitCode);
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined} className="qm-max-h-[90vh] qm-overflow-y-auto">
        <DialogHeader>
          <DialogTitle>{title?.trim() || 'No title'}</DialogTitle>
        </DialogHeader>
        <dl className="qm-m-0 qm-flex qm-flex-col qm-gap-3">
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
