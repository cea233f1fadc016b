import { useEffect, useReducer, useRef } from 'react';

/**
 * Renders the card again whenever its text may have moved: on any scroll (in the capture phase,
 * so scrolling the pages counts), a resize of the window, a change of the selection (also in a
 * section frame's document), and on each animation frame in which the reference element moved,
 * changed its width, appeared or went (pages glide while a strip opens; a book opened at a
 * highlight is still being laid out). Only while the card is open.
 */
export function useFollowReference(
  open: boolean,
  reference: () => Element | null | undefined,
  frameDocument?: Document | null,
  /** Where the text now stands, when it can move without its reference (a section's text reflowing). */
  probe?: () => string,
): number {
  const [tick, bump] = useReducer((n: number) => n + 1, 0);
  const latest = useRef({ reference, probe });
  latest.current = { reference, probe };

  useEffect(() => {
    if (!open) return;
    const docs = [document, ...(frameDocument && frameDocument !== document ? [frameDocument] : [])];
    const onChange = () => bump();
    window.addEventListener('resize', onChange);
    for (const doc of docs) {
      doc.addEventListener('scroll', onChange, true);
      doc.addEventListener('selectionchange', onChange);
    }
    let seen = '';
    let frame = requestAnimationFrame(function watch() {
      const element = latest.current.reference();
      const box = element?.isConnected ? element.getBoundingClientRect() : undefined;
      const now = (box ? `${box.left},${box.top},${box.width}` : 'none') + (box && latest.current.probe ? `|${latest.current.probe()}` : '');
      if (now !== seen) {
        seen = now;
        bump();
      }
      frame = requestAnimationFrame(watch);
    });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('resize', onChange);
      for (const doc of docs) {
        doc.removeEventListener('scroll', onChange, true);
        doc.removeEventListener('selectionchange', onChange);
      }
    };
  }, [open, frameDocument]);

  return tick;
}
