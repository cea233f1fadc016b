import type { StoredRecord } from './demo-school.ts';
import { OFFLINE_UPLOAD_IDS } from './formAssessments.ts';

/** Student accounts beyond the demo student, in the English class only. */
export const EXTRA_STUDENT_IDS = { noor: '65a0000000000000000000a2', leo: '65a0000000000000000000a3' } as const;

export const DEMO_ASSESSMENT_IDS = {
  /** Held by Year 9 English on its own. */
  safety: '65a0000000000000000000f1',
  /** Members of the kitchen group: sort orders 2, none and 1. */
  hygiene: '65a0000000000000000000f2',
  knives: '65a0000000000000000000f3',
  storage: '65a0000000000000000000f4',
  /** In the group, but a draft and a deleted one, which the group never shows. */
  draft: '65a0000000000000000000f5',
  removed: '65a0000000000000000000f6',
} as const;

export const DEMO_GROUP_ID = '65a000000000000000000101';

const ISO = (day: number, hour = 9) => `2024-03-${String(day).padStart(2, '0')}T${String(hour).padStart(2, '0')}:00:00.000Z`;
const SECONDS = (day: number, hour = 9) => Date.parse(ISO(day, hour)) / 1000;
const MILLIS = (day: number, hour = 9) => Date.parse(ISO(day, hour));

const label = (html: string) => ({ labelHtml: `<p>${html}</p>`, required: true });

const question = (id: string, type: string, text: string, extra: Record<string, unknown> = {}) => ({
  id,
  type,
  extraAttributes: { ...label(text), ...((extra.extraAttributes as object) ?? {}) },
  passMark: 1,
  maxMarks: 1,
  gradeContribution: 1,
  ...Object.fromEntries(Object.entries(extra).filter(([key]) => key !== 'extraAttributes')),
});

const display = (id: string, type: string, text: string) => ({ id, type, extraAttributes: { text } });

const group = (id: string, content: unknown[]) => ({ id, type: 'FieldGroup', extraAttributes: {}, passMark: 1, maxMarks: 1, gradeContribution: 1, content });

const base = (id: string, created: string) => ({ id, created, updated: created, deleted: false });

function assessment(id: string, name: string, fields: Record<string, unknown>): StoredRecord {
  return {
    ...base(id, '2024-02-20T08:00:00.000Z'),
    course: 'Certificate II in Kitchen Operations',
    assessmentCode: '',
    unitCode: '',
    unitName: '',
    rtos: [{ id: 'rto-demo', name: 'Demo Training College' }],
    reseller: null,
    assessmentGroupId: null,
    lifecycleStatus: 'published',
    name,
    description: '',
    content: [],
    allowedAttempts: 1,
    passMark: null,
    year: 2024,
    versionKey: '1',
    uploadIds: [],
    data: { startingQuestionNumber: 1, requiredDefault: true, assessmentType: 'traditional' },
    ...fields,
  };
}

/** The assessments, their group and the attempts of three students, for the English class. */
export function demoAssessments() {
  const safety = assessment(DEMO_ASSESSMENT_IDS.safety, 'Workplace Safety Basics', {
    assessmentCode: 'WS-01',
    unitCode: 'SITXWHS005',
    unitName: 'Participate in safe work practices',
    description: '<p>Show that you can <strong>spot hazards</strong> and work safely. 100% effort!</p>',
    learnerInstructions: '<p>Answer every question in your own words. You may save and come back later.</p>',
    trainerInstructions: '<p>Mark each answer against the unit criteria; return the attempt when more work is needed.</p>',
    allowedAttempts: 5,
    content: [
      display('s-title', 'TitleField', 'Workplace safety'),
      display('s-intro', 'ParagraphField', 'Read each question carefully.'),
      question('s-q1', 'TextAreaField', 'Name two hazards in a school kitchen.'),
      question('s-q2', 'ChoiceField', 'Which colour is a first-aid sign?', {
        extraAttributes: { options: ['Green', 'Red', 'Blue'], isMultiple: false },
        correctAnswer: 'Green',
      }),
      group('s-g3', [
        question('s-q3a', 'TextField', 'What does PPE stand for?'),
        question('s-q3b', 'TextField', 'Give one example of PPE.'),
      ]),
      group('s-g4', [display('s-g4-text', 'ParagraphField', 'Think about the fire blanket.'), question('s-q4', 'TextAreaField', 'Where is it kept?')]),
      {
        ...question('s-q5', 'CriterionField', 'Observed safe handling'),
        maxMarks: 3,
        passMark: 2,
        extraAttributes: {
          ...label('Observed safe handling'),
          criteria: [
            { id: 'crit-gloves', criteria: 'Wears protective gloves', marks: 1 },
            { id: 'crit-lift', criteria: 'Lifts with a straight back', marks: 2 },
          ],
        },
      },
    ],
  });
  const task = (id: string, name: string, sortOrder: number | undefined, extra: Record<string, unknown> = {}) =>
    assessment(id, name, {
      assessmentGroupId: DEMO_GROUP_ID,
      ...(sortOrder === undefined ? {} : { sortOrder }),
      unitCode: 'SITXFSA005',
      unitName: 'Use hygienic practices for food safety',
      passMark: 2,
      allowedAttempts: 2,
      content: [
        question(`${id}-q1`, 'TextAreaField', `${name}: describe the first step.`),
        question(`${id}-q2`, 'TextAreaField', `${name}: describe the second step.`),
      ],
      ...extra,
    });
  const assessments = [
    safety,
    task(DEMO_ASSESSMENT_IDS.hygiene, 'Personal Hygiene', 2, { assessmentCode: 'KO-2' }),
    task(DEMO_ASSESSMENT_IDS.knives, 'Knife Skills', undefined, { assessmentCode: 'KO-3' }),
    task(DEMO_ASSESSMENT_IDS.storage, 'Food Storage', 1, { assessmentCode: 'KO-1' }),
    task(DEMO_ASSESSMENT_IDS.draft, 'Menu Planning (draft)', 0, { lifecycleStatus: 'draft' }),
    task(DEMO_ASSESSMENT_IDS.removed, 'Old Cleaning Task', 0, { deleted: true }),
  ];
  const groups = [
    {
      ...base(DEMO_GROUP_ID, '2024-02-20T08:00:00.000Z'),
      copyOf: null,
      year: 2024,
      resellers: [],
      ostrelAssessmentId: null,
      code: 'KO',
      name: 'Kitchen Operations',
      unitName: 'Use hygienic practices for food safety',
      unitCode: 'SITXFSA005',
      description: null,
      version: { major: 1, minor: 0, global: null },
      rtos: [{ id: 'rto-demo', name: 'Demo Training College' }],
      uploadIds: [],
      uploadDocs: [],
      tagIds: {},
      reseller: null,
    },
  ];

  // Attempts: `marks` lists the marks per question id; graded ones get their grade from the
  // platform's own rule when the store loads them.
  let serial = 0;
  const attempt = (assessmentId: string, userId: string, state: Record<string, unknown>, marks?: Record<string, number>) => {
    serial += 1;
    const id = `65a0000000000000000002${serial.toString(16).padStart(2, '0')}`;
    const answers = Object.entries(marks ?? { none: 0 })
      .filter(([contentId]) => contentId !== 'none')
      .map(([contentId, mark]) => ({ id: `answer_${contentId}_${serial}`, contentId, answer: 'My answer', marks: mark, notes: null }));
    return { id, assessmentId, userId, studentUserId: userId, answers, notes: null, submitted: false, isMarkingComplete: false, canRetry: false, ...state };
  };
  // Handed-in answers waiting for a marker: what the student wrote, no marks yet.
  const written = (answers: Record<string, unknown>) =>
    Object.entries(answers).map(([contentId, answer], index) => ({ id: `answer_${contentId}_w${index}`, contentId, answer, marks: null, notes: null }));
  const SAM = '65a0000000000000000000a1';
  const { noor: NOOR, leo: LEO } = EXTRA_STUDENT_IDS;
  const full = { 's-q1': 1, 's-q2': 1, 's-q3a': 1, 's-q3b': 1, 's-q4': 1, 's-q5': 3 };
  const weak = { 's-q1': 0, 's-q2': 1, 's-q3a': 0, 's-q3b': 1, 's-q4': 0, 's-q5': 1 };
  const graded = (day: number) => ({ submitted: true, submittedAt: MILLIS(day, 10), isMarkingComplete: true });
  const returned = (day: number) => ({ ...graded(day), canRetry: true, notes: '<p>Please add more detail to questions 1 and 4.</p>' });
  const taskMarks = (id: string, a: number, b: number) => ({ [`${id}-q1`]: a, [`${id}-q2`]: b });
  const { safety: S, hygiene: H, knives: K, storage: F } = DEMO_ASSESSMENT_IDS;
  const attempts = [
    // Sam: five attempts at the safety check (four returned, the newest a draft), a satisfactory
    // food storage task, personal hygiene handed in, knife skills not started.
    attempt(S, SAM, { created: SECONDS(1), ...returned(2) }, weak),
    attempt(S, SAM, { created: MILLIS(3), ...returned(4) }, weak),
    attempt(S, SAM, { created: ISO(5), ...returned(6) }, weak),
    attempt(S, SAM, { created: SECONDS(7), ...returned(8) }, weak),
    attempt(S, SAM, { created: MILLIS(9) }),
    attempt(F, SAM, { created: ISO(2), ...graded(3), notes: '<p>Well done: clear and complete.</p>' }, taskMarks(F, 1, 1)),
    attempt(H, SAM, {
      created: SECONDS(4),
      submitted: true,
      submittedAt: MILLIS(5),
      answers: written({
        [`${H}-q1`]: '<p>I tie my hair back and take off my rings and watch.</p>',
        [`${H}-q2`]: '<p>I wash my hands with soap for twenty seconds and dry them on a paper towel.</p>',
      }),
    }),
    // Noor: safety handed in, food storage not yet satisfactory, hygiene returned, knife skills
    // marked by an earlier system that left no grade.
    attempt(S, NOOR, {
      created: MILLIS(2),
      submitted: true,
      submittedAt: MILLIS(3),
      answers: written({
        's-q1': '<p>A wet floor and a hot oven door.</p>',
        's-q2': 'Green',
        's-q3a': 'Personal protective equipment',
        's-q3b': 'Gloves',
        's-q4': '<p>On the wall beside the stove.</p>',
      }),
    }),
    attempt(F, NOOR, { created: ISO(3), ...graded(4) }, taskMarks(F, 1, 0)),
    attempt(H, NOOR, { created: SECONDS(5), ...returned(6) }, taskMarks(H, 1, 1)),
    attempt(K, NOOR, { created: MILLIS(6), submitted: true, submittedAt: MILLIS(7), isMarkingComplete: true, ungraded: true }),
    // Leo: safety satisfactory, food storage in progress, hygiene handed in online and on paper,
    // knife skills not started.
    attempt(S, LEO, { created: ISO(4), ...graded(5) }, full),
    attempt(F, LEO, { created: SECONDS(6) }),
    attempt(H, LEO, {
      created: MILLIS(7),
      submitted: true,
      submittedAt: ISO(8),
      answers: written({ [`${H}-q1`]: '<p>Clean apron and hair tied back.</p>', [`${H}-q2`]: '<p>Wash hands.</p>' }),
      // Leo also handed in the paper version, a scanned answer sheet.
      completedOfflineDocuments: [{ uploadId: OFFLINE_UPLOAD_IDS.forAll, fileName: 'Answer sheet.pdf', fileSize: 1_258_291, mimeType: 'application/pdf' }],
      uploadIds: [OFFLINE_UPLOAD_IDS.forAll],
    }),
  ];
  return { assessments, groups, attempts };
}
