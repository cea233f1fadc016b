import { describe, expect, it } from 'vitest';
import { frameStatus, navigatorEntries, questionNearestMiddle, scrollTopToShow, type NavigatorEntry, type NavigatorStatus } from './navigatorModel';

interface Node {
  id: string;
  type: string;
  maxMarks?: number;
  passMark?: number;
  content?: Node[];
}
const q = (id: string, marks: Partial<Node> = {}): Node => ({ id, type: 'TextField', maxMarks: 1, passMark: 1, ...marks });
const shown = (id: string): Node => ({ id, type: 'ParagraphField' });
const group = (id: string, content: Node[]): Node => ({ id, type: 'FieldGroup', content });

const tree: Node[] = [
  shown('title'),
  q('q1', { maxMarks: 2, passMark: 1 }),
  group('g2', [shown('intro'), q('a'), q('b')]),
  group('g3', [shown('only-reading')]),
  group('g4', [q('x')]),
  group('g5', [q('y'), group('n', [q('n1'), q('n2')])]),
  q('q6'),
];

const labels = (entries: NavigatorEntry[]) =>
  entries.map((entry) => (entry.kind === 'question' ? entry.button.label : `${entry.number}[${entry.buttons.map((b) => b.label).join(',')}]`));

describe('the question navigator', () => {
  it('numbers buttons as the question headers are numbered', () => {
    const entries = navigatorEntries({ elements: tree, marksOf: () => undefined });
    // The group of reading matter takes number 3, as its header does, but has no button.
    expect(labels(entries)).toEqual(['1', '2[a,b]', '4', '5[a,ba,bb]', '6']);
    expect(labels(navigatorEntries({ elements: tree, marksOf: () => undefined, startingQuestionNumber: 10 }))).toEqual(['10', '11[a,b]', '13', '14[a,ba,bb]', '15']);
    const framed = entries[3];
    expect(framed.kind === 'group' && framed.buttons.map((b) => b.number)).toEqual(['5a', '5ba', '5bb']);
  });

  it('gives a group’s only question the group’s number, however deep it sits', () => {
    const entries = navigatorEntries({ elements: [group('g', [group('inner', [q('deep')]), shown('note')])], marksOf: () => undefined });
    expect(entries).toMatchObject([{ kind: 'question', button: { id: 'deep', number: '1', label: '1' } }]);
  });

  it('shows each question’s judgement in its name and tooltip', () => {
    const marks: Record<string, number | null> = { q1: 1, a: 0, b: 1, x: null };
    const entries = navigatorEntries({ elements: tree, marksOf: (id) => marks[id], unchosenIds: new Set(['n1']) });
    const buttons = entries.flatMap((entry) => (entry.kind === 'question' ? [entry.button] : entry.buttons));
    expect(Object.fromEntries(buttons.map((b) => [b.id, b.status]))).toEqual({
      q1: 'satisfactory', // 1 of 2 reaches the pass mark of 1
      a: 'notYetSatisfactory',
      b: 'satisfactory',
      x: 'unmarked',
      y: 'unmarked',
      n1: 'notSelected',
      n2: 'unmarked',
      q6: 'unmarked',
    });
    expect(buttons[1]).toMatchObject({ tooltip: 'Question 2a: Not Yet Satisfactory', accessibleName: 'Question 2a - Not Yet Satisfactory' });
    expect(buttons.find((b) => b.id === 'n1')).toMatchObject({ tooltip: 'Question 5ba: Not selected' });
    expect(entries[1]).toMatchObject({ kind: 'group', status: 'notYetSatisfactory' });
  });
});

describe('a group frame’s colour', () => {
  it.each<[string, NavigatorStatus[], string]>([
    ['nothing marked yet', ['unmarked', 'unmarked'], 'neutral'],
    ['one marked satisfactory, one not yet marked', ['satisfactory', 'unmarked'], 'neutral'],
    ['every chosen question satisfactory', ['satisfactory', 'notSelected', 'satisfactory'], 'satisfactory'],
    ['any not yet satisfactory', ['satisfactory', 'notYetSatisfactory', 'unmarked'], 'notYetSatisfactory'],
    ['nothing chosen', ['notSelected', 'notSelected'], 'neutral'],
  ])('%s', (_name, statuses, expected) => {
    expect(frameStatus(statuses)).toBe(expected);
  });
});

describe('navigator geometry', () => {
  it('rings the question holding the middle of the window, else the closest, the first on a tie', () => {
    const boxes = [
      { id: 'above', top: -300, bottom: 100 },
      { id: 'holds', top: 150, bottom: 450 },
      { id: 'below', top: 460, bottom: 900 },
    ];
    expect(questionNearestMiddle(boxes, 600)).toBe('holds');
    expect(questionNearestMiddle([{ id: 'p', top: 200, bottom: 250 }, { id: 'r', top: 350, bottom: 400 }], 600)).toBe('p');
    expect(questionNearestMiddle([], 600)).toBeUndefined();
  });

  it.each([
    ['a short question is centred', 1000, 200, 800, 700],
    ['a tall one shows its top 20 pixels below the window’s top', 1000, 900, 800, 980],
    ['never above the page', 100, 200, 800, 0],
  ])('%s', (_name, top, height, viewport, expected) => {
    expect(scrollTopToShow(top, height, viewport)).toBe(expected);
  });
});
