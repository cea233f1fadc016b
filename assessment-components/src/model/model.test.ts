import { describe, expect, it } from 'vitest';
import {
  ApiError,
  AssessmentDataSchema,
  AnyFormElementInstanceSchema,
  formatMarks,
  newestFirst,
  parseReturnPosition,
  practicalFieldsOf,
  PublicError,
  questionNumberOf,
  questionNumbers,
  readReturnPosition,
  readTime,
  walkContent,
  writeReturnPosition,
  type ContentNode,
} from './index';

const q = (id: string, type = 'TextField'): ContentNode => ({ id, type });
const text = (id: string): ContentNode => ({ id, type: 'ParagraphField' });
const group = (id: string, content: ContentNode[]): ContentNode => ({ id, type: 'FieldGroup', content });

// A title, two questions, a group of two, a group of a paragraph and one question, and a group
// holding a group of two.
const tree: ContentNode[] = [
  { id: 'title', type: 'TitleField' },
  q('q1'),
  q('q2', 'ChoiceField'),
  group('g3', [q('q3a'), text('note'), q('q3b')]),
  group('g4', [text('intro'), q('q4')]),
  group('g5', [group('g5a', [q('q5ai'), q('q5aii')]), q('q5b')]),
];

describe('question numbering', () => {
  it.each([
    ['a top-level question counts among non-display siblings', 'q1', '1'],
    ['display elements take no number', 'title', undefined],
    ['a group is numbered like a question', 'g3', '3'],
    ['the children of a group carry its number and a letter', 'q3a', '3a'],
    ['a paragraph between them does not use up a letter', 'q3b', '3b'],
    ["a group's only question carries no number of its own", 'q4', undefined],
    ['nested groups add a letter per level', 'q5aii', '5ab'],
    ['the second child of the outer group', 'q5b', '5b'],
  ])('%s', (_name, id, expected) => {
    expect(questionNumbers(tree).get(id)).toBe(expected);
  });

  it('counts from the starting number, and questionNumberOf answers null for an element not among the siblings', () => {
    const numbers = questionNumbers(tree, 7);
    expect([numbers.get('q1'), numbers.get('q3b'), numbers.get('g5')]).toEqual(['7', '9b', '11']);
    expect(questionNumberOf(tree, 'title')).toBeNull();
    expect(questionNumberOf(tree, 'q3a')).toBeNull();
    expect(questionNumberOf(tree, 'q2', 3)).toBe('4');
  });
});

describe('walking the tree', () => {
  it('visits in order, groups after their children, and splices children in without a group handler', () => {
    const seen = walkContent(tree, {
      onDisplayField: (e) => `d:${e.id}`,
      onPracticalField: (e) => e.id,
      onFieldGroup: (g, children) => `${g.id}[${children.join(',')}]`,
    });
    expect(seen).toEqual(['d:title', 'q1', 'q2', 'g3[q3a,d:note,q3b]', 'g4[d:intro,q4]', 'g5[g5a[q5ai,q5aii],q5b]']);
    expect(walkContent(tree, { onPracticalField: (e) => e.id })).toEqual(['q1', 'q2', 'q3a', 'q3b', 'q4', 'q5ai', 'q5aii', 'q5b']);
    expect(practicalFieldsOf(tree).map((e) => e.id)).toEqual(['q1', 'q2', 'q3a', 'q3b', 'q4', 'q5ai', 'q5aii', 'q5b']);
  });
});

describe('formatMarks', () => {
  it.each([
    [2, '2'],
    [0, '0'],
    [2.5, '2.5'],
    [1 / 3, '0.33'],
    [2.456, '2.46'],
    [5 + 2 / 3, '5.67'],
  ])('%d is written %s', (marks, expected) => expect(formatMarks(marks)).toBe(expected));
});

describe('reading attempt times', () => {
  it.each([
    ['epoch seconds', 1700000000, 1700000000000],
    ['epoch milliseconds', 1700000000000, 1700000000000],
    ['seconds as text', '1700000000', 1700000000000],
    ['an ISO text', '2024-05-01T10:00:00Z', Date.UTC(2024, 4, 1, 10)],
    ['a word that is no date', 'yesterday', 0],
    ['nothing', undefined, 0],
    ['an empty text', '', 0],
  ])('%s', (_name, value, expected) => expect(readTime(value)).toBe(expected));

  it('orders newest first whatever the form of the time, equal times in their given order', () => {
    const attempts = [
      { id: 'a', created: 1700000000 },
      { id: 'b', created: '2024-05-01T10:00:00Z' },
      { id: 'c', created: 1700000000000 },
      { id: 'd', created: 'unknown' },
    ];
    expect(newestFirst(attempts).map((a) => a.id)).toEqual(['b', 'a', 'c', 'd']);
  });
});

describe('the stored return position', () => {
  const good = { cloudId: 'c1', cloudName: 'Year 9', containerPosition: 120, cloudPosition: 0 };

  it.each([
    ['a whole value', JSON.stringify({ ...good, selectedCloudId: 'c1' }), { ...good, selectedCloudId: 'c1' }],
    ['without a selected cloud', JSON.stringify(good), good],
    ['not JSON', '{cloud', undefined],
    ['a number for the cloud name', JSON.stringify({ ...good, cloudName: 3 }), undefined],
    ['a position that is not finite', JSON.stringify({ ...good, containerPosition: 'top' }), undefined],
    ['null', 'null', undefined],
  ])('%s', (_name, stored, expected) => expect(parseReturnPosition(stored)).toEqual(expected));

  it('reads and writes through session storage, and storage that throws is ignored', () => {
    const held = new Map<string, string>();
    const storage = {
      getItem: (key: string) => held.get(key) ?? null,
      setItem: (key: string, value: string) => void held.set(key, value),
      removeItem: (key: string) => void held.delete(key),
    };
    writeReturnPosition('a1', good, storage);
    expect([...held.keys()]).toEqual(['assessment-origin:a1']);
    expect(readReturnPosition('a1', storage)).toEqual(good);
    writeReturnPosition('a1', undefined, storage);
    expect(held.size).toBe(0);

    const broken = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
      removeItem: () => {
        throw new Error('SecurityError');
      },
    };
    expect(readReturnPosition('a1', broken)).toBeUndefined();
    expect(() => writeReturnPosition('a1', good, broken)).not.toThrow();
  });
});

describe('records', () => {
  it('keeps unknown keys of the settings and gives the defaults', () => {
    expect(AssessmentDataSchema.parse({ customFlag: 'kept' })).toEqual({
      customFlag: 'kept',
      startingQuestionNumber: 1,
      requiredDefault: true,
      assessmentType: 'traditional',
    });
  });

  it('tells elements apart by type, with marks defaulting to 1, and refuses an unknown type', () => {
    const parsed = AnyFormElementInstanceSchema.parse({
      id: 'g',
      type: 'FieldGroup',
      content: [{ id: 't', type: 'TitleField' }, { id: 'q', type: 'SliderField', maxMarks: 4 }],
    });
    expect(parsed).toMatchObject({
      extraAttributes: {},
      passMark: 1,
      gradeContribution: 1,
      content: [{ id: 't', extraAttributes: {} }, { id: 'q', maxMarks: 4, passMark: 1 }],
    });
    expect(AnyFormElementInstanceSchema.safeParse({ id: 'x', type: 'Mystery' }).success).toBe(false);
  });

  it('names its errors, with the default message of a failed call', () => {
    const error = new ApiError();
    expect([error.name, error.message, error instanceof PublicError]).toEqual(['ApiError', 'An unknown error occurred.', true]);
    expect(new PublicError('Try again').name).toBe('PublicError');
  });
});
