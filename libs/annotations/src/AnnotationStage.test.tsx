import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverlayAnnotation } from '@quillmere/data';
import { AnnotationStage, type AnnotationStageProps } from './AnnotationStage';

afterEach(cleanup);

const shape = (id: string, author = 'me', extra: Record<string, unknown> = {}) =>
  ({ id, type: 'Rectangle', author, data: { rect: { x: 0, y: 0, width: 40, height: 40 }, fill: '#facc15', stroke: '#000', strokeWidth: 1 }, ...extra }) as unknown as OverlayAnnotation;

function stage(annotations: unknown[], props: Partial<AnnotationStageProps> = {}) {
  const onSelectedAnnotationChange = vi.fn();
  const { container } = render(
    <AnnotationStage
      state={{ annotations: annotations as AnnotationStageProps['state']['annotations'] }}
      containerWidth={600}
      containerHeight={800}
      scale={1}
      editable
      onSelectedAnnotationChange={onSelectedAnnotationChange}
      onAnnotationChange={vi.fn()}
      canEditAnnotation={(a) => a.author === 'me'}
      {...props}
    />,
  );
  const frames = () => [...container.querySelectorAll<HTMLElement>('[data-annotation-stage] > div')];
  return { frames, onSelectedAnnotationChange };
}

describe('AnnotationStage', () => {
  it('draws one frame per item, leaving out text highlights, unknown types and items without data', () => {
    const { frames } = stage([shape('a'), { id: 'h', type: 'Text', data: { rects: [] } }, { id: 'u', type: 'Sticker', data: {} }, { id: 'n', type: 'Circle' }, shape('b')]);
    expect(frames()).toHaveLength(2);
  });

  it('keeps the other items when one cannot be drawn', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = { ...shape('bad'), type: 'OverlayText', data: { rect: { x: 0, y: 0, width: 100, height: 30 }, get text(): string { throw new Error('broken record'); } } };
    const { frames } = stage([shape('a'), broken, shape('b')]);
    expect(frames()).toHaveLength(2);
    expect(error.mock.calls.some((call) => String(call[0]).includes('bad'))).toBe(true);
    error.mockRestore();
  });

  it.each([
    ['an item the user may edit', shape('a'), {}, 'a'],
    ['an item already selected', shape('a'), { selectedAnnotation: 'a' }, undefined],
    ["another user's item", shape('a', 'someone'), {}, undefined],
    ['an item while the stage is not editable', shape('a'), { editable: false }, undefined],
  ])('selects %s when pressed only as the rules allow', (_name, item, props, expected) => {
    const { frames, onSelectedAnnotationChange } = stage([item], props);
    fireEvent.mouseDown(frames()[0]);
    if (expected) expect(onSelectedAnnotationChange).toHaveBeenCalledWith(expected);
    else expect(onSelectedAnnotationChange).not.toHaveBeenCalled();
  });
});
