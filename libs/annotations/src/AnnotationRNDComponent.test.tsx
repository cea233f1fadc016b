import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverlayAnnotation } from '@quillmere/data';
import { AnnotationRNDComponent, FRAME_Z, FRAME_Z_BELOW } from './AnnotationRNDComponent';

afterEach(cleanup);

const item = (type: string, data: Record<string, unknown>) =>
  ({ id: `${type}-1`, type, author: 'u1', book: 'b1', data: { fill: '#facc15', stroke: '#000000', strokeWidth: 1, ...data } }) as unknown as OverlayAnnotation;

const rectangle = item('Rectangle', { rect: { x: 10, y: 20, width: 100, height: 60 } });
const dot = item('Path', { rect: { x: 200, y: 200, width: 4, height: 4 }, paths: [{ points: [{ x: 2, y: 2 }] }] });
const textBox = item('OverlayText', { rect: { x: 0, y: 0, width: 150, height: 30 }, text: '<p>Hi</p>' });

function frame(annotation: OverlayAnnotation, props: Partial<Parameters<typeof AnnotationRNDComponent>[0]> = {}) {
  const onSelect = vi.fn();
  const { container } = render(
    <div style={{ position: 'relative', width: 600, height: 800 }}>
      <AnnotationRNDComponent annotation={annotation} selected={false} editable scale={1.5} onSelect={onSelect} onChange={vi.fn()} {...props} />
    </div>,
  );
  const element = container.firstElementChild!.firstElementChild as HTMLElement;
  const handles = () => [...element.querySelectorAll<HTMLElement>('div')].filter((d) => d.style.cursor.includes('resize')).length;
  return { element, handles, onSelect };
}

describe('AnnotationRNDComponent', () => {
  // Where the frame lands is checked in a browser: this DOM lays out no offset parent.
  it('gives a small item a frame of its minimum size, and draws the item in its middle at its own size', () => {
    const { element } = frame(dot);
    expect([element.style.width, element.style.height]).toEqual(['75px', '75px']);
    const inner = element.firstElementChild as HTMLElement;
    expect([inner.style.left, inner.style.top, inner.style.width, inner.style.height]).toEqual(['34.5px', '34.5px', '6px', '6px']);
  });

  it.each([
    ['a selected box', rectangle, true, 8],
    ['a box not selected', rectangle, false, 0],
    ['a selected pen dot (padded)', dot, true, 0],
    ['a selected text box: its two sides', textBox, true, 2],
  ])('gives %s its resize handles', (_name, annotation, selected, count) => {
    expect(frame(annotation, { selected }).handles()).toBe(count);
  });

  it.each([
    ['editable', true, false, FRAME_Z, 'auto'],
    ['editable, marked below the content', true, true, FRAME_Z, 'auto'],
    ['view only', false, false, FRAME_Z, 'none'],
    ['view only, marked below the content', false, true, FRAME_Z_BELOW, 'none'],
  ])('stacks a frame that is %s', (_name, editable, belowContent, z, pointerEvents) => {
    const { element } = frame(item('Rectangle', { rect: { x: 0, y: 0, width: 50, height: 50 }, belowContent }), { editable });
    expect([Number(element.style.zIndex), element.style.pointerEvents]).toEqual([z, pointerEvents]);
  });

  it('asks to be selected when pressed, only while editable', () => {
    const editable = frame(rectangle);
    fireEvent.mouseDown(editable.element);
    expect(editable.onSelect).toHaveBeenCalledWith(rectangle, editable.element);
    cleanup();
    const viewOnly = frame(rectangle, { editable: false });
    fireEvent.mouseDown(viewOnly.element);
    expect(viewOnly.onSelect).not.toHaveBeenCalled();
  });
});
