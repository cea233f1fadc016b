import { useMemo, useState } from 'react';
import { FileText } from 'lucide-react';
import type { HTMLAnnotation } from '@quillmere/data';
import { Button, Card, Dialog, DialogContent, DialogTitle, cn } from '@quillmere/ui';
import { sanitizeAnnotationHtml } from '../sanitize';
import { RICH_NOTE_CONTENT_CLASS } from '../rich-text/theme';
import { InteractionPreventer } from './ScaleWithPageContainer';

export interface HTMLAnnotationViewerProps {
  data: Pick<HTMLAnnotation['data'], 'html' | 'variant'>;
  width: number;
  height: number;
  scale: number;
  selected?: boolean;
  /** The frame is editable (the Select tool is out): presses go to the frame. */
  editing?: boolean;
}

// Paint containment keeps whatever a stored note's styles do inside its own box.
const CONTAINED = { contain: 'paint' } as const;

function NoteContent({ html, className }: { html: string; className?: string }) {
  return <div className={cn(RICH_NOTE_CONTENT_CLASS, className)} style={CONTAINED} dangerouslySetInnerHTML={{ __html: html }} />;
}

/** A rich note: its cleaned HTML in its frame, or a "Note" button that opens it in a dialog. */
export function HTMLAnnotationViewer({ data, width, height, editing = false }: HTMLAnnotationViewerProps) {
  const html = useMemo(() => sanitizeAnnotationHtml(typeof data.html === 'string' ? data.html : ''), [data.html]);
  const [open, setOpen] = useState(false);

  if (data.variant === 'Icon') {
    return (
      <Card className="qm-relative qm-overflow-hidden" style={{ width, height }}>
        <Button
          variant="ghost"
          className="qm-flex qm-h-full qm-w-full qm-flex-col qm-gap-1 qm-p-1 qm-text-xs"
          style={{ pointerEvents: 'auto' }}
          onClick={() => setOpen(true)}
        >
          <FileText aria-hidden className="qm-h-5 qm-w-5" />
          Note
        </Button>
        <InteractionPreventer enabled={editing} />
        <Dialog open={open} onOpenChange={setOpen}>
          <DialogContent aria-describedby={undefined} className="qm-flex qm-h-[min(30rem,100vh)] qm-w-[min(40rem,100vw)] qm-max-w-none qm-flex-col qm-gap-3">
            <DialogTitle>Note</DialogTitle>
            <NoteContent html={html} className="qm-min-h-0 qm-flex-1 qm-overflow-auto" />
          </DialogContent>
        </Dialog>
      </Card>
    );
  }

  return (
    // The note takes presses even when its frame does not, so its links can be followed.
    <div className="qm-relative qm-overflow-hidden qm-rounded-md qm-bg-card" style={{ width, height, pointerEvents: 'auto', ...CONTAINED }}>
      <NoteContent html={html} className="qm-h-full qm-w-full qm-overflow-hidden qm-p-2" />
      <InteractionPreventer enabled={editing} />
    </div>
  );
}
