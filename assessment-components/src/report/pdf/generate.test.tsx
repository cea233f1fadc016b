// @vitest-environment node
import { JSDOM } from 'jsdom';
import { describe, expect, it } from 'vitest';
import type { ElementInstance } from '../../elements/types';
import type { QuillmereAttempt } from '../../model';
import { generateStudentReportPDF, type PdfEnvironment } from './generate';
import { nodeFontFiles } from './nodeFontFiles';
import { readPdfLines, readPdfPages } from './readPdfLines';

const { window } = new JSDOM('');

// A 1×1 red PNG, as the content host would send a picture.
const PNG = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC'), (c) => c.charCodeAt(0));

const q = (id: string, type: string, label: string, extra: Record<string, unknown> = {}, marks: Partial<ElementInstance> = {}): ElementInstance =>
  ({ id, type, extraAttributes: { labelHtml: `<p>${label}</p>`, ...extra }, passMark: 1, maxMarks: 1, gradeContribution: 1, ...marks }) as ElementInstance;

const content: ElementInstance[] = [
  { id: 'title', type: 'TitleField', extraAttributes: { title: 'Kitchen safety review' } } as ElementInstance,
  q('q1', 'TextAreaField', 'Name two hazards.', { criteria: [{ id: 'c1', criteria: 'Names two hazards', marks: 1 }, { id: 'c2', criteria: 'Controls each one', marks: 1 }] }, { maxMarks: 2, passMark: 2 }),
  q('q2', 'ChoiceField', 'Which extinguisher?', { options: ['Water', 'Wet chemical'], isMultiple: false }),
  { ...q('g3', 'FieldGroup', 'PPE'), content: [q('q3a', 'TextField', 'What does PPE stand for?'), q('q3b', 'TextField', 'Name one.')] } as ElementInstance,
  q('q4', 'FileUpload', 'Upload a photo.'),
];

const photo = { id: 'u1', mimeType: 'image/png', origFileName: 'bench.png', presignedURL: 'https://content.test/bench.png' };
const attempt = (id: string, day: number, fields: Record<string, unknown>): QuillmereAttempt =>
  ({ id, assessmentId: 'a', moodleUserId: 0, content, answers: [], notes: null, submitted: true, submittedAt: `2024-03-0${day}T10:00:00Z`, created: `2024-03-0${day}T09:00:00Z`, isMarkingComplete: true, canRetry: true, ...fields }) as unknown as QuillmereAttempt;

const attempts = [
  attempt('second', 8, {
    notes: '<p>Question 1 is complete now.</p>',
    answers: [
      { contentId: 'q1', answer: '<p>A wet floor: mop it. A hot oven: gloves.</p>', marks: 2, criterionResults: [{ criterionId: 'c1', marks: 1 }, { criterionId: 'c2', marks: 1 }] },
      { contentId: 'q2', answer: 'Wet chemical', marks: 1 },
      { contentId: 'q3b', answer: 'A hair net', marks: 0, notes: '<p>That keeps food clean, not your hands.</p>' },
    ],
  }),
  attempt('first', 1, {
    uploadDocs: [photo],
    answers: [
      { contentId: 'q1', answer: '<p>A wet floor and a hot oven.</p>', marks: 1, criterionResults: [{ criterionId: 'c1', marks: 1 }, { criterionId: 'c2', marks: 0 }] },
      { contentId: 'q2', answer: 'Water', marks: 0 },
      { contentId: 'q3a', answer: 'Personal protective equipment', marks: 1 },
      { contentId: 'q4', answer: ['u1'], uploadIds: ['u1'], marks: 1 },
    ],
  }),
];

const fetched: string[] = [];
const environment: PdfEnvironment = {
  fontFiles: nodeFontFiles,
  window: window as unknown as Window & typeof globalThis,
  fetch: async (url, init) => {
    fetched.push(`${url} ${init.cache}`);
    return new Response(PNG, { headers: { 'Content-Type': 'image/png' } });
  },
};

const generate = (elements: ElementInstance[], list: QuillmereAttempt[]) =>
  generateStudentReportPDF({ firstname: 'Sam', lastname: 'Student' }, list, elements, 1, 'Kitchen Safety Review', 'KS-R1', '41234', 'Demo Training College', environment);

describe('the student report as a PDF', () => {
  it('prints every question with the attempts that count, the grades as text, the feedback and the footer', async () => {
    const file = await generate(content, attempts);
    expect(file.type).toBe('application/pdf');
    const lines = await readPdfLines(new Uint8Array(await file.arrayBuffer()));
    const text = lines.join('\n');

    expect(lines.slice(0, 3)).toEqual(['Sam Student', 'Student Report — Kitchen Safety Review', 'Kitchen safety review']);
    // Question 1: both attempts, oldest first, with the grade lines, and the criteria rows.
    const q1 = lines.slice(lines.indexOf('Question 1'), lines.indexOf('Question 2'));
    expect(q1.filter((line) => line.startsWith('Attempt'))).toEqual([expect.stringMatching(/^Attempt 1 — /), expect.stringMatching(/^Attempt 2 — /)]);
    expect(q1.filter((line) => line.includes('Satisfactory'))).toEqual(['1 / 2 ✗ Not Yet Satisfactory', '2 / 2 ✓ Satisfactory']);
    expect(q1.slice(q1.indexOf('✗ Controls each one'), q1.indexOf('✗ Controls each one') + 2)).toEqual(['✗ Controls each one', '0 / 1']);
    // The group's questions lettered, each with its own attempts: 3a passed at the first.
    const q3a = lines.slice(lines.indexOf('Question 3a'), lines.indexOf('Question 3b'));
    expect(q3a.filter((line) => line.startsWith('Attempt'))).toEqual([expect.stringMatching(/^Attempt 1 — /)]);
    expect(text).toContain('Question 3b');
    expect(text).toContain('That keeps food clean, not your hands.');
    // The photo was fetched afresh and printed with its name.
    expect(fetched).toEqual(['https://content.test/bench.png no-store']);
    expect(text).toContain('Files submitted:');
    expect(text).toContain('bench.png');
    expect(text).toContain('General Feedback');
    expect(text).toContain('Question 1 is complete now.');
    // Each page's footer: the assessment, the organisation, and "{page} / {pages}" (placed last).
    const footers = lines.flatMap((line, index) => (line === 'Demo Training College | RTO 41234' ? [[lines[index - 1], lines[index + 1]]] : []));
    expect(footers.length).toBeGreaterThan(1);
    expect(footers).toEqual(footers.map((_, index) => ['KS-R1 - Kitchen Safety Review', `${index + 1} / ${footers.length}`]));
  }, 60_000);

  it('never leaves an attempt or question heading at the foot of a page, away from what it heads', async () => {
    // Thirty questions, three unpassed attempts each: page breaks fall all through the report.
    const many = Array.from({ length: 30 }, (_, i) => q(`m${i}`, 'TextAreaField', `Question text ${i + 1}.`));
    const list = [1, 2, 3].map((day) =>
      attempt(`a${day}`, day, { answers: many.map((element) => ({ contentId: element.id, answer: `<p>Answer ${day}: wipe the bench, wash your hands, keep raw food apart.</p>`, marks: 0, notes: '<p>Say why.</p>' })) }),
    );
    const pages = await readPdfPages(new Uint8Array(await (await generate(many, list)).arrayBuffer()));
    expect(pages.length).toBeGreaterThan(5);
    const footer = new Set(['KS-R1 - Kitchen Safety Review', 'Demo Training College | RTO 41234']);
    const lastLines = pages.slice(0, -1).map((lines) => lines.filter((line) => !footer.has(line) && !/^\d+ \/ \d+$/.test(line)).at(-1));
    expect(lastLines.filter((line) => /^(Attempt \d|Question \d+$)/.test(line ?? ''))).toEqual([]);
  }, 60_000);

  it.each([
    ['an option that is not text', [q('c', 'ChoiceField', 'Pick', { options: ['A', { text: 'B' }] })], 'A', "One of its options isn't saved as text. Open the question, re-enter its options and save."],
    ['an answer that is not text', [q('c', 'ChoiceField', 'Pick', { options: ['A', 'B'] })], { picked: 'B' }, "The learner's answer isn't saved as one of its options."],
    ['an unknown type', [q('c', 'MysteryField', 'What')], 'x', 'No PDF answer renderer for field type "MysteryField".'],
    ['a word search that cannot fit', [{ ...q('c', 'WordSearchField', 'Find', { gridSize: 6, allowDiagonals: false }), correctAnswer: 'ABCDEFGHIJKLM'.split('').map((letter) => letter.repeat(6)) } as ElementInstance], {}, /^Word search c cannot fit these words: /],
  ])('stops with its message for %s', async (_name, elements, answer, message) => {
    await expect(generate(elements, [attempt('one', 1, { answers: [{ contentId: 'c', answer, marks: null }] })])).rejects.toThrow(message);
  }, 30_000);
});

describe('each type of answer in print', () => {
  const printed = async (element: ElementInstance, answer: unknown) => {
    const file = await generate([element], [attempt('one', 1, { isMarkingComplete: false, answers: [{ contentId: element.id, answer, marks: null }] })]);
    const lines = await readPdfLines(new Uint8Array(await file.arrayBuffer()));
    // The question's own lines, between its attempt header and the footer.
    return lines.slice(lines.findIndex((line) => line.startsWith('Attempt 1')) + 1, lines.indexOf('KS-R1 - Kitchen Safety Review'));
  };

  it.each<[string, ElementInstance, unknown, string[]]>([
    ['a number', q('n', 'NumberField', 'How many?'), 8, ['Answer: 8']],
    ['a choice from a list, lettered', q('s', 'SelectField', 'Board colour?', { options: ['Red', 'Green'] }), 'Red', ['a. Red', 'b. Green', 'Answer: Red']],
    ['a choice stored as JSON text', q('c', 'ChoiceField', 'Gases?', { options: ['Oxygen', 'Argon'], isMultiple: true }), '["Argon"]', ['Oxygen', 'Argon']],
    ['a slider', q('r', 'SliderField', 'How sure?', { minValue: 0, maxValue: 10 }), 7, ['Range: 0 - 10', 'Answer: 7']],
    ['a date range without its end', q('d', 'DateRangeField', 'When?'), { from: '2024-03-01' }, [`Answer (Date Range): ${new Date('2024-03-01').toLocaleDateString()} – —`]],
    ['blanks, one left empty', q('b', 'FillInTheBlankField', 'Fill in.', { textHtml: '<p>Plants take in [X] and give out [X].</p>', useTextAnswers: true }), [{ id: '0', value: 'carbon dioxide' }], ['Plants take in [carbon dioxide] and give out [______].']],
    ['a sequence in the answer’s order', q('o', 'SequenceField', 'Order.', { items: [{ id: 'a', text: '<p>First</p>' }, { id: 'b', text: '<p>Second</p>' }] }), [{ id: 'b', text: '<p>Second</p>' }, { id: 'a', text: '<p>First</p>' }], ['Second', '1', 'First', '2']],
    ['hangman', { ...q('h', 'HangmanField', 'Guess.', { hint: 'A colour', maxWrongGuesses: 3 }), correctAnswer: 'Red' } as ElementInstance, { guessedLetters: ['R', 'E', 'D'], solved: true }, ['Hint: A colour', 'Maximum incorrect guesses: 3', 'R E D', 'Guessed letters: R, E, D. Solved.']],
    ['a numbers puzzle without a result', q('k', 'CountdownField', 'Reach it.'), { target: 306, numbers: [75, 25, 4], expression: '75+25', result: null }, ['Target: 306', 'Numbers: 75, 25, 4', 'Submitted working: 75+25. Result: Incomplete']],
    ['a simulator, left out of paper', q('m', 'MixingBoardField', 'Mix.'), { mode: 'adjust' }, []],
  ])('%s', async (_name, element, answer, expected) => {
    expect(await printed(element, answer)).toEqual(expected);
  }, 30_000);
});
