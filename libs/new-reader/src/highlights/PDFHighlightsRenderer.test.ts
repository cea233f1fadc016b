import type { Annotation } from '@quillmere/data';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { shouldSkipToolbarToggle } from '../toolbars/toolbarToggleGuard';
import { drawnHighlights, highlightAt, PDFHighlightsRenderer } from './PDFHighlightsRenderer';

const rect = (left: number, top: number, width = 50, height = 10) => ({ x: left, y: top, left, top, width, height });
const highlight = (id: string, fields: object) => ({ id, type: 'Text', color: '#0693E3', deleted: false, ...fields }) as unknown as Annotation;

describe('the highlights a page draws', () => {
  it('skips what cannot be drawn and draws an unknown colour in the first colour', () => {
    const drawn = drawnHighlights([
      highlight('ok', { data: { rects: [rect(10, 10)] } }),
      highlight('no rects', { data: { rects: [] } }),
      highlight('no data', {}),
      highlight('NaN box', { data: { rects: [rect(Number.NaN, 10)] } }),
      highlight('one good box of two', { data: { rects: [{ left: 'x' }, rect(10, 40)] } }),
      highlight('odd colour', { color: 'chartreuse', data: { rects: [rect(10, 60)] } }),
      highlight('lower case', { color: '#eb144c', data: { rects: [rect(10, 80)] } }),
      highlight('a drawing', { type: 'Path', data: { rects: [rect(10, 10)] } }),
      highlight('deleted', { deleted: true, data: { rects: [rect(10, 10)] } }),
    ]);
    expect(drawn.map((d) => [d.id, d.colour, d.rects.length])).toEqual([
      ['ok', '#0693E3', 1],
      ['one good box of two', '#0693E3', 1],
      ['odd colour', '#FFF100', 1],
      ['lower case', '#EB144C', 1],
    ]);
  });

  it('picks, where highlights overlap, the one later in the list, edges included, at the drawn zoom', () => {
    const drawn = drawnHighlights([
      highlight('first', { data: { rects: [rect(0, 0, 100, 10)] } }),
      highlight('second', { data: { rects: [rect(50, 0, 100, 10)] } }),
    ]);
    expect(highlightAt(drawn, 2, 60, 10)).toBe('first');
    expect(highlightAt(drawn, 2, 120, 10)).toBe('second');
    expect(highlightAt(drawn, 2, 200, 20)).toBe('second');
    expect(highlightAt(drawn, 2, 301, 10)).toBeUndefined();
    expect(highlightAt(drawn, 1, 120, 5)).toBe('second');
  });

  describe('a click on the page', () => {
    afterEach(() => {
      cleanup();
      shouldSkipToolbarToggle();
    });

    // The text layer lies at the window's corner (jsdom lays nothing out), so client points are layer points.
    function page() {
      const container = document.body.appendChild(document.createElement('div'));
      const layer = container.appendChild(document.createElement('div'));
      const onSelect = vi.fn();
      const onDeselect = vi.fn();
      render(
        createElement(PDFHighlightsRenderer, {
          pageNumber: 1,
          scale: 1,
          annotations: [highlight('h1', { data: { rects: [rect(10, 10)] } })],
          selectedAnnotationId: 'other',
          annotationPopoverContainer: container,
          rootContainer: layer,
          width: 600,
          height: 800,
          onSelect,
          onDeselect,
        }),
      );
      return { layer, onSelect, onDeselect };
    }

    it.each([
      { where: 'on a highlight opens it and claims the toolbar toggle', x: 20, y: 15, picked: 'h1', claimed: true },
      { where: 'beside the highlights leaves the toolbars to the toggle', x: 200, y: 300, picked: undefined, claimed: false },
    ])('$where', ({ x, y, picked, claimed }) => {
      const { layer, onSelect, onDeselect } = page();
      fireEvent.click(layer, { clientX: x, clientY: y });
      expect(onDeselect).toHaveBeenCalledOnce();
      expect(onSelect.mock.calls).toEqual(picked ? [[picked]] : []);
      expect(shouldSkipToolbarToggle()).toBe(claimed);
    });
  });
});
