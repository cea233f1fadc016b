import { useEffect, useRef, useState } from 'react';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { trackEvent } from '@quillmere/common';
import { Button, Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle, Input, Label, Progress } from '@quillmere/ui';
import { useReaderBindings } from '../core/readerBindings';
import { pagesToRender, parsePrintSelection, printableRange } from './printRange';
import { printProgressText } from './printLayout';
import { renderPrintPages } from './printRender';

/** The print styles live only inside the frame, so they never touch the reader. */
export const PRINT_FRAME_HTML = `<!doctype html><html><head><meta charset="utf-8"><style>
@page { margin: 0; size: ${595 * (96 / 72)}px ${842 * (96 / 72)}px; }
html, body { margin: 0; padding: 0; }
.qm-print-sheet { break-after: page; page-break-after: always; break-inside: avoid; page-break-inside: avoid; }
.qm-print-sheet:last-child { break-after: auto; page-break-after: auto; }
.qm-print-sheet img { display: block; max-width: 100vw; max-height: 100vh; object-fit: contain; }
</style></head><body><div id="print-container"></div></body></html>`;

type Phase = 'loading' | 'choosing' | 'rendering' | 'failed' | 'finished';

/** The frame's container, where the rendered pages go. */
export function PDFPrintContainer({ frame }: { frame: HTMLIFrameElement | null }): HTMLElement | null {
  return frame?.contentDocument?.getElementById('print-container') ?? null;
}

export function PDFPrintIframe({ document: pdf, onClose }: { document: PDFDocumentProxy; onClose(): void }) {
  const bindings = useReaderBindings();
  const frameRef = useRef<HTMLIFrameElement>(null);
  const abortRef = useRef<AbortController | undefined>(undefined);
  const [phase, setPhase] = useState<Phase>('loading');
  const [entry, setEntry] = useState('');
  const [message, setMessage] = useState<string>();
  const [progress, setProgress] = useState({ done: 0, total: 0, text: '' });
  const range = printableRange(pdf.numPages);

  useEffect(() => () => abortRef.current?.abort(), []);

  const close = () => {
    abortRef.current?.abort();
    onClose();
  };

  const select = async () => {
    const selection = parsePrintSelection(entry, pdf.numPages);
    if (!selection.ok) return setMessage(selection.message);
    setMessage(undefined);
    trackEvent('Webapp/PrintedBook', {
      bookTitle: bindings.bookTitle,
      bookId: bindings.bookId,
      cloudId: bindings.cloudId,
      printableRange: range,
      pages: selection.pages,
      entry,
    });
    const container = PDFPrintContainer({ frame: frameRef.current });
    if (!container) return;
    container.replaceChildren();
    const indexes = pagesToRender(selection.pages);
    const controller = new AbortController();
    abortRef.current = controller;
    setPhase('rendering');
    const result = await renderPrintPages({
      document: pdf,
      indexes,
      container,
      signal: controller.signal,
      onPage: (position, done) =>
        setProgress({ done, total: indexes.length, text: printProgressText(position, pdf.numPages) }),
    });
    if (result === 'finished') setPhase('finished');
    else if (result === 'failed') setPhase('failed');
  };

  const print = async () => {
    const frameWindow = frameRef.current?.contentWindow;
    if (!frameWindow) return;
    const title = window.document.title;
    window.document.title = bindings.bookTitle ?? title;
    await new Promise((resolve) => setTimeout(resolve, 500));
    frameWindow.focus();
    frameWindow.print();
    window.document.title = title;
  };

  return (
    <>
      <iframe
        ref={frameRef}
        title="print"
        data-testid="pdf-print-frame"
        srcDoc={PRINT_FRAME_HTML}
        onLoad={() => setPhase((p) => (p === 'loading' ? 'choosing' : p))}
        style={{ position: 'absolute', width: 0, height: 0, border: 0, visibility: 'hidden' }}
      />
      <Dialog open onOpenChange={(open) => !open && close()}>
        <DialogContent
          aria-label="Print PDF"
          aria-describedby={undefined}
          hideCloseControl
          className="qm-print-dialog qm-max-w-md"
          // A stray press beside the dialog would throw away the pages rendered so far.
          onInteractOutside={(event) => event.preventDefault()}
        >
          <DialogHeader>
            <DialogTitle>Print PDF</DialogTitle>
          </DialogHeader>
          <p className="qm-text-sm">
            Printable Pages: <span className="qm-font-semibold">{range}</span>
          </p>
          {(phase === 'choosing' || phase === 'loading') && (
            <div className="qm-grid qm-gap-2">
              <Label htmlFor="qm-print-pages">Pages</Label>
              <div className="qm-flex qm-gap-2">
                <Input
                  id="qm-print-pages"
                  aria-label="Pages"
                  placeholder="eg 1,2,4-6"
                  value={entry}
                  onChange={(e) => setEntry(e.target.value)}
                  aria-invalid={message !== undefined}
                />
                <Button type="button" variant="outline" onClick={() => setEntry(range)}>
                  All
                </Button>
              </div>
              <p className="qm-text-sm qm-text-muted-foreground">Select which pages you would like to print.</p>
              {message && (
                <p role="alert" className="qm-text-sm qm-font-medium qm-text-destructive">
                  {message}
                </p>
              )}
            </div>
          )}
          {(phase === 'rendering' || phase === 'failed' || phase === 'finished') && (
            <div className="qm-grid qm-gap-2">
              <Progress value={progress.total ? (progress.done / progress.total) * 100 : 0} aria-label="Rendering pages" />
              <p className="qm-text-sm" data-testid="pdf-print-progress">
                {phase === 'finished' ? 'Finished Rendering!' : progress.text}
              </p>
            </div>
          )}
          <DialogFooter className="qm-gap-2 sm:qm-items-center">
            {phase === 'loading' && <span className="qm-mr-auto qm-text-sm qm-text-muted-foreground">Loading...</span>}
            {phase === 'finished' ? (
              <>
                <Button type="button" variant="outline" onClick={close}>
                  Close
                </Button>
                <Button type="button" onClick={() => void print()}>
                  Print
                </Button>
              </>
            ) : (
              <Button type="button" variant="outline" onClick={close}>
                Cancel
              </Button>
            )}
            {phase === 'choosing' && (
              <Button type="button" onClick={() => void select()}>
                Select
              </Button>
            )}
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </>
  );
}
