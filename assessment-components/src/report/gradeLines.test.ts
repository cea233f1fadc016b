import { describe, expect, it } from 'vitest';
import { printedCriterion, printedGrade } from './gradeLines';

describe('printed grades', () => {
  it.each([
    ['the pass mark of a question worth 2', 1, '1 / 2 ✓ Satisfactory'],
    ['0 of it', 0, '0 / 2 ✗ Not Yet Satisfactory'],
    ['a part mark', 0.333, '0.33 / 2 ✗ Not Yet Satisfactory'],
    ['no marks', null, 'Not yet graded'],
  ])('%s', (_name, marks, expected) => {
    expect(printedGrade({ maxMarks: 2, passMark: 1 }, { marks })).toBe(expected);
  });

  it('prints each criterion with its mark and score', () => {
    const criteria = [
      { id: 'c1', criteria: 'Names the organelles', marks: 2 },
      { id: 'c2', criteria: 'Labels the diagram', marks: 1 },
      { id: 'c3', criteria: 'Explains osmosis', marks: 1 },
    ];
    const results = [
      { criterionId: 'c1', marks: 2 },
      { criterionId: 'c2', marks: 0 },
    ];
    expect(criteria.map((criterion) => printedCriterion(criterion, results))).toEqual([
      { mark: '✓ ', text: 'Names the organelles', score: '2 / 2' },
      { mark: '✗ ', text: 'Labels the diagram', score: '0 / 1' },
      { mark: '– ', text: 'Explains osmosis', score: '– / 1' },
    ]);
  });
});
