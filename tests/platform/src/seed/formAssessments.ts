import type { StoredRecord } from './demo-school.ts';

/**
 * The assessments of the Year 9 Science class, for the answering form: one with every input type,
 * sections and paper alternatives that Sam has worked on before; one Sam has not started; and an
 * observation checklist.
 */
export const FORM_ASSESSMENT_IDS = {
  handling: '65a0000000000000000000f7',
  equipment: '65a0000000000000000000f8',
  checklist: '65a0000000000000000000f9',
} as const;

export const FORM_ATTEMPT_IDS = {
  /** Sam's first attempt at the handling check, marked: one answer satisfactory, one not. */
  handlingMarked: '65a000000000000000000301',
  /** Sam's second attempt, in progress: the satisfactory answer carried over, and an orphan. */
  handlingDraft: '65a000000000000000000302',
  /** The checklist the trainer completed while watching Sam. */
  checklistDone: '65a000000000000000000303',
} as const;

/** The paper alternative's documents. */
export const OFFLINE_UPLOAD_IDS = { forDefault: '65a000000000000000000401', forAll: '65a000000000000000000402' } as const;

const SAM = '65a0000000000000000000a1';
const created = '2024-02-20T08:00:00.000Z';

const question = (id: string, type: string, labelHtml: string, extra: Record<string, unknown> = {}, marks: Record<string, number> = {}) => ({
  id,
  type,
  extraAttributes: { labelHtml: `<p>${labelHtml}</p>`, required: true, ...extra },
  passMark: 1,
  maxMarks: 1,
  gradeContribution: 1,
  ...marks,
});

const display = (id: string, type: string, extraAttributes: Record<string, unknown>) => ({ id, type, extraAttributes });

const section = (id: string, labelHtml: string, content: unknown[], extra: Record<string, unknown> = {}, marks: Record<string, number> = {}) => ({
  id,
  type: 'FieldGroup',
  extraAttributes: { labelHtml: `<p>${labelHtml}</p>`, required: false, ...extra },
  passMark: 1,
  maxMarks: 1,
  gradeContribution: 1,
  ...marks,
  content,
});

const HANDWASH = '<p>Wet my hands, lather with soap for 20 seconds, rinse and dry with a paper towel.</p>';

function assessment(id: string, name: string, content: unknown[], fields: Record<string, unknown> = {}): StoredRecord {
  return {
    id,
    created,
    updated: created,
    deleted: false,
    course: 'Certificate II in Kitchen Operations',
    assessmentCode: '',
    unitCode: 'SITXFSA005',
    unitName: 'Use hygienic practices for food safety',
    rtos: [{ id: 'rto-demo', name: 'Demo Training College' }],
    reseller: null,
    assessmentGroupId: null,
    lifecycleStatus: 'published',
    name,
    description: '',
    content,
    allowedAttempts: 2,
    passMark: null,
    year: 2024,
    versionKey: '1',
    uploadIds: [],
    ...fields,
    data: { startingQuestionNumber: 1, requiredDefault: true, assessmentType: 'traditional', ...((fields.data as object) ?? {}) },
  };
}

export function formAssessments(contentOrigin: string) {
  const offline = (id: string, fileName: string) => ({ uploadId: id, fileName, fileSize: 4096, mimeType: 'application/pdf' });
  const handling = assessment(
    FORM_ASSESSMENT_IDS.handling,
    'Safe Food Handling Check',
    [
      display('h-title', 'TitleField', { title: 'Safe food handling' }),
      display('h-subtitle', 'SubTitleField', { text: 'Part A: in your own words' }),
      display('h-intro', 'ParagraphField', { text: '<p>Answer each question. Your answers are <strong>saved as you go</strong>.</p>' }),
      question('h-text', 'TextField', 'Name the temperature range called the danger zone.'),
      question('h-rich', 'RichTextField', 'Describe how you store raw chicken in the fridge.', {
        defaultValue: '<p>Where it goes: </p><p>Why: </p>',
        placeholder: 'Write your answer here',
      }),
      question('h-handwash', 'TextAreaField', 'Describe how you wash your hands.'),
      display('h-rule', 'SeparatorField', {}),
      question('h-number', 'NumberField', 'At what temperature in °C should a fridge be kept at most?', { minValue: 0, maxValue: 10 }),
      question('h-date', 'DateField', 'When did you last complete food safety training?', { fromYear: 2000, toYear: 2030 }),
      question('h-range', 'DateRangeField', 'When is your next placement?', { required: false, placeholder: 'Pick the first and last day' }),
      question('h-select', 'SelectField', 'Which board colour is for raw meat?', { options: ['Red', 'Green', 'Blue', 'Yellow'], isShuffled: false }),
      question('h-check', 'CheckboxField', 'I have read the food safety policy.', { placeholder: 'I have read it' }),
      question('h-slider', 'SliderField', 'How confident are you with food safety?', { minValue: 0, maxValue: 10, required: false }),
      question('h-file', 'FileUpload', 'Upload a photo of your clean workstation.', { required: false }),
      display('h-space', 'SpacerField', { height: 24 }),
      section(
        'h-partial',
        'Answer any two of these four.',
        [
          question('h-partial-a', 'TextField', 'Name one food allergen.'),
          question('h-partial-b', 'TextField', 'Name a second food allergen.'),
          question('h-partial-c', 'TextField', 'Name a high-risk food.'),
          question('h-partial-d', 'TextField', 'Name a low-risk food.'),
        ],
        { required: true, requireUpToPassMarkOnly: true },
        { passMark: 2, maxMarks: 4, gradeContribution: 4 },
      ),
      section(
        'h-choice',
        'Choose two of these three questions to answer.',
        [
          question('h-choice-a', 'TextField', 'Why do we label food with a date?'),
          question('h-choice-b', 'TextField', 'Why do we cool food quickly?'),
          question('h-choice-c', 'TextField', 'Why do we keep raw and cooked food apart?'),
        ],
        { required: true, requireUpToPassMarkOnly: true, limitToSelectedQuestions: true },
        { passMark: 2, maxMarks: 3, gradeContribution: 3 },
      ),
      section('h-one', 'A question of its own.', [display('h-one-note', 'ParagraphField', { text: '<p>Think about the sink.</p>' }), question('h-one-q', 'TextField', 'Where do you wash vegetables?')]),
      section('h-two', 'Two questions together.', [
        question('h-two-a', 'CheckboxField', 'I wear a hair net.', { placeholder: 'Yes' }),
        question('h-two-b', 'TextField', 'When do you change gloves?'),
      ]),
    ],
    {
      learnerInstructions: '<p>Work through every question. You can leave and come back: your answers are saved.</p>',
      uploadIds: Object.values(OFFLINE_UPLOAD_IDS),
      data: {
        offlineDocument: {
          default: [offline(OFFLINE_UPLOAD_IDS.forDefault, 'Food handling check (paper).pdf')],
          all: [offline(OFFLINE_UPLOAD_IDS.forAll, 'Answer sheet.pdf')],
        },
      },
    },
  );
  const equipment = assessment(FORM_ASSESSMENT_IDS.equipment, 'Kitchen Equipment Check', [
    question('e-text', 'TextField', 'Name the knife used for filleting fish.'),
    question('e-number', 'NumberField', 'How many colour-coded boards does the kitchen use?', { minValue: 1, maxValue: 12 }),
    question('e-date', 'DateField', 'When was the oven last serviced?', { fromYear: 2000, toYear: 2030 }),
    question('e-slider', 'SliderField', 'How sharp should a knife be, from 0 to 10?', { minValue: 0, maxValue: 10 }),
    question('e-file', 'FileUpload', 'Upload your equipment checklist.', { required: false }),
  ]);
  const checklist = assessment(
    FORM_ASSESSMENT_IDS.checklist,
    'Observed Knife Handling',
    [{ ...question('k-observe', 'CriterionField', 'Handles knives safely.'), extraAttributes: { labelHtml: '<p>Handles knives safely.</p>', criteria: [{ id: 'k-grip', criteria: 'Uses a claw grip', marks: 1 }] } }],
    { data: { assessmentType: 'checklist' } },
  );

  const uploads: StoredRecord[] = [
    [OFFLINE_UPLOAD_IDS.forDefault, 'Food handling check (paper).pdf'],
    [OFFLINE_UPLOAD_IDS.forAll, 'Answer sheet.pdf'],
  ].map(([id, name]) => ({
    id,
    fileSize: 4096,
    mimeType: 'application/pdf',
    origFileExt: 'pdf',
    origFileName: name,
    presignedURL: `${contentOrigin}/books/demo-reader.pdf`,
    presignedURLExpiryDate: '2099-01-01T00:00:00.000Z',
    presignedURLExpiryTS: Date.parse('2099-01-01T00:00:00.000Z') / 1000,
    s3BucketName: 'demo-uploads',
    s3FileKey: `seed/${id}.pdf`,
    s3UploadStatus: 'Uploaded',
    userId: '65a0000000000000000000b1',
    deleted: false,
    created,
  }));

  const day = (d: number, h = 9) => Date.parse(`2024-03-${String(d).padStart(2, '0')}T${String(h).padStart(2, '0')}:00:00.000Z`);
  const attempts = [
    {
      id: FORM_ATTEMPT_IDS.handlingMarked,
      assessmentId: FORM_ASSESSMENT_IDS.handling,
      userId: SAM,
      studentUserId: SAM,
      created: day(10),
      submitted: true,
      submittedAt: day(10, 11),
      isMarkingComplete: true,
      canRetry: false,
      notes: '<p>Good start. Check the fridge temperature again.</p>',
      answers: [
        { id: 'answer_h-handwash_1', contentId: 'h-handwash', type: 'TextAreaField', answer: HANDWASH, marks: 1, notes: '<p>Clear and complete.</p>' },
        { id: 'answer_h-number_1', contentId: 'h-number', type: 'NumberField', answer: 8, marks: 0, notes: '<p>A fridge must stay at 5 °C or below.</p>' },
      ],
    },
    {
      id: FORM_ATTEMPT_IDS.handlingDraft,
      assessmentId: FORM_ASSESSMENT_IDS.handling,
      userId: SAM,
      studentUserId: SAM,
      created: day(12),
      submitted: false,
      isMarkingComplete: false,
      canRetry: false,
      notes: null,
      answers: [
        { id: 'autofilled_h-handwash_1', contentId: 'h-handwash', type: 'TextAreaField', answer: HANDWASH, marks: 1, notes: '<p>Clear and complete.</p>', isAutofilled: true },
        { id: 'answer_h-retired_1', contentId: 'h-retired', type: 'TextField', answer: 'Keep the kitchen door closed.', notes: null },
      ],
    },
    {
      id: FORM_ATTEMPT_IDS.checklistDone,
      assessmentId: FORM_ASSESSMENT_IDS.checklist,
      userId: SAM,
      studentUserId: SAM,
      created: day(14),
      submitted: true,
      submittedAt: day(14, 10),
      isMarkingComplete: true,
      canRetry: false,
      notes: '<p>Safe and steady.</p>',
      answers: [{ id: 'answer_k-observe_1', contentId: 'k-observe', type: 'CriterionField', answer: null, marks: 1, criterionResults: [{ criterionId: 'k-grip', marks: 1 }] }],
    },
  ];
  return { assessments: [handling, equipment, checklist], attempts, uploads };
}
