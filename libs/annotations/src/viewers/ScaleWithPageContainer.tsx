import type { ReactNode } from 'react';

export interface ScaleWithPageContainerProps {
  width: number;
  height: number;
  scale: number;
  scaleWithPage: boolean | undefined;
  /** Given the width and height the content is laid out at. */
  children: (width: number, height: number) => ReactNode;
}

/**
 * Lays an item's content out at its size in points and scales it up with the page, so fonts and
 * line widths grow with the zoom; content that does not scale with the page is laid out at the
 * frame's size.
 */
export function ScaleWithPageContainer({ width, height, scale, scaleWithPage, children }: ScaleWithPageContainerProps) {
  if (!scaleWithPage || !(scale > 0)) {
    return <div style={{ position: 'relative', width, height }}>{children(width, height)}</div>;
  }
  const innerWidth = width / scale;
  const innerHeight = height / scale;
  return (
    <div style={{ position: 'relative', width, height }}>
      <div
        data-scaled-content
        style={{ width: innerWidth, height: innerHeight, transform: `scale(${scale})`, transformOrigin: '0 0', willChange: 'transform' }}
      >
        {children(innerWidth, innerHeight)}
      </div>
    </div>
  );
}

/** A transparent cover over an item's content, so that presses pick up its frame instead. */
export function InteractionPreventer({ enabled }: { enabled: boolean }) {
  if (!enabled) return null;
  return <div data-interaction-cover aria-hidden style={{ position: 'absolute', inset: 0, zIndex: 1, background: 'transparent' }} />;
}
