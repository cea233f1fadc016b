import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverlayTextAnnotation } from '@quillmere/data';
import { OverlayTextViewer } from './OverlayTextViewer';
import { ImageViewer } from './ShapeViewers';
import { ScaleWithPageContainer } from './ScaleWithPageContainer';
import { CANVAS_RESIZE_DELAY_MS, DrawCanvas } from './DrawCanvas';
import { AnnotationViewer } from './AnnotationViewer';

const textData = (text: string, extra: Partial<OverlayTextAnnotation['data']> = {}) =>
  ({ rect: { x: 0, y: 0, width: 100, height: 30 }, fill: '#111111', text, lineHeight: 1, overflowWrap: 'normal', wordBreak: 'normal', textAlign: 'left', fontFamily: 'Arial', fontSize: 24, fontWeight: 400, ...extra }) as OverlayTextAnnotation['data'];

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('OverlayTextViewer', () => {
  it.each([
    ['nothing', ''],
    ['an empty paragraph', '<p><br></p>'],
    ['white space', '<p> &nbsp; </p>'],
    ['only a script', '<script>x()</script>'],
  ])('shows "Enter Text" for %s', (_name, text) => {
    const { container } = render(<OverlayTextViewer data={textData(text)} width={100} height={30} scale={1} />);
    expect(container.textContent).toBe('Enter Text');
  });

  it('shows the cleaned text without scripts or event attributes, taking no presses', () => {
    const { container } = render(
      <OverlayTextViewer data={textData('<p onclick="x()">Hello <b>there</b></p><script>alert(1)</script>')} width={100} height={30} scale={1} />,
    );
    expect(container.textContent).toBe('Hello there');
    expect(container.querySelector('[onclick], script')).toBeNull();
    const box = container.querySelector('p')!.parentElement!;
    expect(box.style.pointerEvents).toBe('none');
    expect(box.style.color).toBe('rgb(17, 17, 17)');
  });
});

describe('ScaleWithPageContainer', () => {
  it('lays scaled content out in points and scales it from the top-left corner', () => {
    const seen: number[][] = [];
    const { container } = render(
      <ScaleWithPageContainer width={300} height={150} scale={1.5} scaleWithPage>
        {(w, h) => (seen.push([w, h]), null)}
      </ScaleWithPageContainer>,
    );
    expect(seen.at(-1)).toEqual([200, 100]);
    const inner = container.querySelector<HTMLElement>('[data-scaled-content]')!;
    expect(inner.style.transform).toBe('scale(1.5)');
    expect(inner.style.transformOrigin).toBe('0 0');
  });

  it('lays content that does not scale with the page out at the frame size', () => {
    const seen: number[][] = [];
    render(
      <ScaleWithPageContainer width={300} height={150} scale={1.5} scaleWithPage={false}>
        {(w, h) => (seen.push([w, h]), null)}
      </ScaleWithPageContainer>,
    );
    expect(seen.at(-1)).toEqual([300, 150]);
  });
});

describe('ImageViewer', () => {
  it.each([
    ['its trimmed description', '  A map of the river ', 'A map of the river'],
    ['"Image" without one', '   ', 'Image'],
  ])('is named by %s', (_name, description, label) => {
    render(<ImageViewer data={{ rect: { x: 0, y: 0, width: 100, height: 100 }, url: 'https://example.org/a.png', description }} />);
    expect(screen.getByRole('img').getAttribute('aria-label')).toBe(label);
  });

  it('is an empty card without a picture', () => {
    render(<ImageViewer data={{ rect: { x: 0, y: 0, width: 100, height: 100 }, url: '' }} />);
    expect(screen.getByRole('img').style.backgroundImage).toBe('');
  });
});

describe('DrawCanvas', () => {
  it('takes a new frame size only once it has been still for a while', async () => {
    vi.useFakeTimers();
    const props = { scale: 1, stroke: '#000', strokeWidth: 2, paths: [] };
    const { container, rerender } = render(<DrawCanvas width={100} height={50} {...props} />);
    const canvas = () => container.querySelector('canvas')!;
    expect(canvas().width).toBe(100);
    rerender(<DrawCanvas width={150} height={50} {...props} />);
    await act(() => vi.advanceTimersByTimeAsync(CANVAS_RESIZE_DELAY_MS / 2));
    rerender(<DrawCanvas width={200} height={60} {...props} />);
    await act(() => vi.advanceTimersByTimeAsync(CANVAS_RESIZE_DELAY_MS - 10));
    expect(canvas().width).toBe(100);
    await act(() => vi.advanceTimersByTimeAsync(20));
    expect([canvas().width, canvas().height]).toEqual([200, 60]);
  });
});

describe('AnnotationViewer', () => {
  it.each([
    ['an unknown type', { type: 'Sticker', data: { rect: { x: 0, y: 0, width: 10, height: 10 } } }],
    ['an item without data', { type: 'Rectangle' }],
    ['a text highlight', { type: 'Text', data: { rects: [] } }],
  ])('draws nothing for %s', (_name, item) => {
    const { container } = render(<AnnotationViewer annotation={item as never} width={50} height={50} scale={1} />);
    expect(container.innerHTML).toBe('');
  });
});
