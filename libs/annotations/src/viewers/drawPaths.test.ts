import { describe, expect, it } from 'vitest';
import { traceSmoothedPath, type PathPoint } from './drawPaths';

function recorder() {
  const calls: (string | number)[][] = [];
  const pen = {
    beginPath: () => calls.push(['begin']),
    moveTo: (x: number, y: number) => calls.push(['move', x, y]),
    quadraticCurveTo: (cx: number, cy: number, x: number, y: number) => calls.push(['quad', cx, cy, x, y]),
    lineTo: (x: number, y: number) => calls.push(['line', x, y]),
    stroke: () => calls.push(['stroke']),
    arc: (x: number, y: number, r: number) => calls.push(['disc', x, y, r]),
    fill: () => calls.push(['fill']),
  };
  return { pen, calls };
}

describe('traceSmoothedPath', () => {
  it('curves through each point to the midpoint of the next, then runs straight to the last, all scaled', () => {
    const { pen, calls } = recorder();
    traceSmoothedPath(pen, [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }], 2, 4);
    expect(calls).toEqual([
      ['begin'],
      ['move', 0, 0],
      ['quad', 0, 0, 10, 0],
      ['quad', 20, 0, 20, 10],
      ['line', 20, 20],
      ['stroke'],
    ]);
  });

  it.each<[string, PathPoint[], (string | number)[][]]>([
    ['one point is a disc of the line width', [{ x: 3, y: 4 }], [['begin'], ['disc', 3, 4, 3], ['fill']]],
    ['a line that never moves is a disc too', [{ x: 3, y: 4 }, { x: 3, y: 4 }], [['begin'], ['disc', 3, 4, 3], ['fill']]],
    ['no points draws nothing', [], []],
    [
      'points that are not numbers are left out',
      [{ x: Number.NaN, y: 1 }, { x: 1, y: 1 }, null as unknown as PathPoint, { x: 3, y: 1 }],
      [['begin'], ['move', 1, 1], ['quad', 1, 1, 2, 1], ['line', 3, 1], ['stroke']],
    ],
  ])('%s', (_name, points, expected) => {
    const { pen, calls } = recorder();
    traceSmoothedPath(pen, points, 1, 6);
    expect(calls).toEqual(expected);
  });
});
