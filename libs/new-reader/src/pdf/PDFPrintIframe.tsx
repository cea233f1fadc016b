import { useEffect, useRef, useState } from 'react';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { trackEvent } from '@quillmere/common';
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
      <div role="dialog" aria-modal="true" aria-label="Print PDF" className="qm-print-dialog" style={{ position: 'fixed', inset: 0, display: 'grid', placeItems: 'center', background: 'rgba(0,0,0,0.4)', zIndex: 1000 }}>
        <div style={{ background: 'white', color: '#111', padding: 20, borderRadius: 8, minWidth: 320, display: 'grid', gap: 10 }}>
          <h5 style={{ margin: 0 }}>Print PDF</h5>
          <div>
            Printable Pages: <span>{range}</span>
          </div>
          {(phase === 'choosing' || phase === 'loading') && (
            <>
              <label>
                Pages{' '}
                <input aria-label="Pages" placeholder="eg 1,2,4-6" value={entry} onChange={(e) => setEntry(e.target.value)} />
              </label>
              <button type="button" onClick={() => setEntry(range)}>
                All
              </button>
              <small>Select which pages you would like to print.</small>
              {message && <div role="alert">{message}</div>}
            </>
          )}
          {(phase === 'rendering' || phase === 'failed' || phase === 'finished') && (
            <>
              <progress value={progress.done} max={progress.total || 1} />
              <div data-testid="pdf-print-progress">{phase === 'finished' ? 'Finished Rendering!' : progress.text}</div>
            </>
          )}
          <div style={{ display: 'flex', gap: 8, justifyContent: 'flex-end' }}>
            {phase === 'loading' && <span>Loading...</span>}
            {phase === 'finished' ? (
              <>
                <button type="button" onClick={close}>
                  Close
                </button>
                <button type="button" onClick={() => void print()}>
                  Print
                </button>
              </>
            ) : (
              <button type="button" onClick={close}>
                Cancel
              </button>
            )}
            {phase === 'choosing' && (
              <button type="button" onClick={() => void select()}>
                Select
              </button>
            )}
          </div>
        </div>
      </div>
    </>
  );
}
