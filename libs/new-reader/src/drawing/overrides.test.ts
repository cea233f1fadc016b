import { describe, expect, it } from 'vitest';
import { moveBy } from './overrides';

describe('moving an item', () => {
  const drawing = {
    id: 'd1',
    clientUpdated: '2026-01-01T00:00:00.000Z',
    data: { rect: { x: 10.1, y: 20.2, width: 30, height: 40 }, paths: [{ points: [{ x: 1, y: 2 }] }] },
  };
  const now = '2026-02-02T10:00:00.000Z';

  it('moves only the rect, rounded to hundredths, and stamps the change', () => {
    const moved = moveBy(drawing, 0.2, 0.1049, now);
    expect(moved.data.rect).toEqual({ x: 10.3, y: 20.3, width: 30, height: 40 });
    expect(moved.data.paths).toBe(drawing.data.paths);
    expect(moved.clientUpdated).toBe(now);
  });

  it('leaves an item that does not move as it is', () => {
    expect(moveBy(drawing, 0, 0, now)).toBe(drawing);
  });
});
