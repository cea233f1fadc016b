import { describe, expect, it } from 'vitest';
import '../elements/index';
import { formElementRegistry } from '../elements/registry';
import type { ElementInstance } from '../elements/types';
import { buildAnswerSchema } from '../runtime/answerSchema';
import { groupGrade } from './FieldGroupType';
import { isQuestionAnswered, sectionRequirement, sectionRequirementMessage, unselectedQuestionIds } from './sectionRules';

const text = (id: string, worth = 1): ElementInstance => ({ id, type: 'TextField', extraAttributes: { required: true }, passMark: 1, maxMarks: 1, gradeContribution: worth });
const section = (id: string, content: ElementInstance[], settings: Record<string, unknown>, passMark: number): ElementInstance => ({
  id,
  type: 'FieldGroup',
  extraAttributes: { required: true, requireUpToPassMarkOnly: true, ...settings },
  passMark,
  maxMarks: 0,
  gradeContribution: 0,
  content,
});
const partial = (passMark: number, content = [text('a'), text('b'), text('c'), text('d')]) => section('s', content, {}, passMark);
const choice = (passMark: number, content = [text('a'), text('b'), text('c')]) => section('s', content, { limitToSelectedQuestions: true }, passMark);
const message = (element: ElementInstance, values: Record<string, unknown>) => sectionRequirementMessage(formElementRegistry, sectionRequirement(element)!, values);

describe('the requirement of a section', () => {
  it.each([
    ['required with the setting', partial(2), { requiredMarks: 2, availableMarks: 4, selectionMode: false }],
    ['a pass mark above what can be gained is cut to it', partial(9), { requiredMarks: 4 }],
    ['student choice', choice(2), { selectionMode: true, selectionRequiredMarks: 2 }],
    ['a nested section counts its questions and is one unit', partial(2, [text('a'), section('inner', [text('b'), text('c')], { requireUpToPassMarkOnly: false }, 0)]), { availableMarks: 3, units: [expect.objectContaining({ worth: 1 }), expect.objectContaining({ worth: 0 })] }],
  ])('%s', (_name, element, expected) => {
    expect(sectionRequirement(element)).toMatchObject(expected);
  });

  it.each([
    ['the setting without required', section('s', [text('a')], { required: false }, 1)],
    ['a pass mark of 0', partial(0)],
    ['questions worth nothing', partial(1, [text('a', 0)])],
  ])('is none for %s', (_name, element) => {
    expect(sectionRequirement(element)).toBeUndefined();
  });
});

describe('the messages of a section', () => {
  it.each([
    ['one answer of two required', partial(2), { a: 'x' }, "Answer more questions in this section. You've completed 1 of the 2 required."],
    ['two answers of two required', partial(2), { a: 'x', c: 'y' }, undefined],
    ['blank text does not count', partial(2), { a: 'x', b: '   ' }, "Answer more questions in this section. You've completed 1 of the 2 required."],
    ['one chosen of two', choice(2), { s: ['a'], a: 'x' }, "Select more questions in this section. You've selected 1 of the 2 required."],
    ['two chosen, one answered', choice(2), { s: ['a', 'b'], a: 'x' }, 'Answer all of the questions you selected. 1 selected question still needs an answer.'],
    ['two chosen, none answered', choice(2), { s: ['a', 'b'] }, 'Answer all of the questions you selected. 2 selected questions still need an answer.'],
    ['two chosen and answered', choice(2), { s: ['b', 'c'], b: 'x', c: 'y' }, undefined],
    ['a repeated or unknown choice counts once or not at all', choice(2), { s: ['a', 'a', 'zz'], a: 'x' }, "Select more questions in this section. You've selected 1 of the 2 required."],
  ])('%s', (_name, element, values, expected) => {
    expect(message(element, values)).toBe(expected);
  });

  it('reaches a requirement made of thirds, despite rounding', () => {
    const thirds = partial(1, [text('a', 1 / 3), text('b', 1 / 3), text('c', 1 / 3)]);
    expect(message(thirds, { a: 'x', b: 'y', c: 'z' })).toBeUndefined();
    expect(message(thirds, { a: 'x', b: 'y' })).toBe("Answer more questions in this section. You've completed 0.67 of the 1 required.");
  });

  it('counts a nested section as answered only when all its questions are', () => {
    const nested = section('s', [section('inner', [text('b'), text('c')], { required: false }, 0), text('d')], { limitToSelectedQuestions: true }, 1);
    nested.content![0].gradeContribution = 1;
    expect(message(nested, { s: ['inner'], b: 'x' })).toBe('Answer all of the questions you selected. 1 selected question still needs an answer.');
    expect(message(nested, { s: ['inner'], b: 'x', c: 'y' })).toBeUndefined();
  });

  it('puts the message on the section at hand-in and lets its questions go unanswered on their own', () => {
    const number: ElementInstance = { id: 'count', type: 'NumberField', extraAttributes: { required: true }, passMark: 1, maxMarks: 1, gradeContribution: 1 };
    const schema = buildAnswerSchema([partial(2), text('outside'), number], formElementRegistry);
    const result = schema.safeParse({ a: 'x', outside: '', count: undefined });
    expect(result.success).toBe(false);
    const issues = result.error!.issues.map((issue) => [issue.path.join('.'), issue.message]);
    expect(issues).toEqual(
      expect.arrayContaining([
        ['s', "Answer more questions in this section. You've completed 1 of the 2 required."],
        ['outside', 'This field is required'],
        ['count', 'This field is required'],
      ]),
    );
    expect(issues.some(([path]) => path === 'b')).toBe(false);
  });

  it('treats every required child as usual when the section asks for all answers', () => {
    const plain = section('s', [text('a'), text('b')], { requireUpToPassMarkOnly: false }, 1);
    const result = buildAnswerSchema([plain], formElementRegistry).safeParse({ a: 'x', b: '' });
    expect(result.error?.issues.map((issue) => issue.path.join('.'))).toEqual(['b']);
  });
});

describe('questions the student did not choose', () => {
  const tree = [section('s', [text('a'), section('u', [text('u1'), choice(1, [text('v1'), text('v2')])], { required: false }, 0), text('c')], { limitToSelectedQuestions: true }, 1)];
  tree[0].content![1].content![1].id = 'inner-choice';

  it.each([
    ['a unit not in the choice, and everything below one', { s: { answer: ['a'] } }, ['u1', 'v1', 'v2', 'c']],
    ['an inner choice applies inside a chosen unit', { s: { answer: ['u'] }, 'inner-choice': { answer: ['v2'] } }, ['a', 'v1', 'c']],
    ['nothing chosen yet', {}, ['a', 'u1', 'v1', 'v2', 'c']],
  ])('%s', (_name, answers, expected) => {
    expect([...unselectedQuestionIds(tree, answers)].sort()).toEqual([...expected].sort());
  });
});

describe('answered questions and group grades', () => {
  it('asks the type as if the question were required', () => {
    const optional = { ...text('t'), extraAttributes: { required: false } };
    expect(isQuestionAnswered(formElementRegistry, optional, '')).toBe(false);
    expect(isQuestionAnswered(formElementRegistry, optional, 'x')).toBe(true);
    expect(isQuestionAnswered(formElementRegistry, { id: 'x', type: 'NoSuchType', extraAttributes: {} }, 'any')).toBe(true);
  });

  it('weights each marked question by its contribution, and a question worth nothing adds nothing rather than NaN', () => {
    const group = partial(1, [text('a', 2), { ...text('b'), maxMarks: 0 }, text('c')]);
    const grade = groupGrade(group, new Map([['a', { contentId: 'a', answer: 'x', marks: 1, isAutofilled: false }], ['b', { contentId: 'b', answer: 'y', marks: 0, isAutofilled: false }]]));
    expect(grade).toEqual({ total: 2, max: 3, marked: true });
  });
});
