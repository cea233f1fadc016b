import type { StoredRecord } from './demo-school.ts';

/**
 * A review Sam has taken three times, for the trainer's student report: the second attempt
 * reaches the pass mark of questions 1, 2 and 5, question 3's section is never passed, and the
 * third attempt waits for a marker. It is reached by its address, not from the class page.
 */
export const REPORT_ASSESSMENT_ID = '65a0000000000000000000fb';
export const REPORT_ATTEMPT_IDS = { first: '65a000000000000000000321', second: '65a000000000000000000322', third: '65a000000000000000000323' } as const;
/** Sam's photo of the cleared bench, uploaded with the first and second attempts. */
export const REPORT_UPLOAD_ID = '65a000000000000000000421';

const SAM = '65a0000000000000000000a1';
const created = '2024-02-20T08:00:00.000Z';
const day = (d: number, h = 9) => Date.parse(`2024-03-${String(d).padStart(2, '0')}T${String(h).padStart(2, '0')}:00:00.000Z`);

const question = (id: string, type: string, labelHtml: string, fields: Record<string, unknown> = {}, extraAttributes: Record<string, unknown> = {}) => ({
  id,
  type,
  extraAttributes: { labelHtml: `<p>${labelHtml}</p>`, required: true, ...extraAttributes },
  passMark: 1,
  maxMarks: 1,
  gradeContribution: 1,
  ...fields,
});

type Answer = { marks?: number | null; notes?: string | null; criterionResults?: Array<{ criterionId: string; marks: number }>; uploadIds?: string[]; annotations?: unknown[] };

// A trainer's highlight on an answer: its stretch of the text (or what it frames), colour and note.
const highlight = (id: string, markerNumber: number, color: string, note: string, fields: Record<string, unknown>) => ({ id: `annotation_1709200000000_${id}`, markerNumber, color, note, text: '', ...fields });
const answer = (attempt: number, contentId: string, type: string, value: unknown, fields: Answer = {}) => ({
  id: `answer_${contentId}_r${attempt}`,
  contentId,
  type,
  answer: value,
  marks: null,
  notes: null,
  ...fields,
});

export function reportAssessment(contentOrigin: string) {
  const content = [
    { id: 'r-title', type: 'TitleField', extraAttributes: { title: 'Kitchen safety review' } },
    question('r-q1', 'TextAreaField', 'Name two hazards in a school kitchen and say how you control each one.', { maxMarks: 2, passMark: 2 }, {
      helperText: 'One or two sentences for each hazard.',
      criteria: [
        { id: 'r-c-hazards', criteria: 'Names two real hazards', marks: 1 },
        { id: 'r-c-controls', criteria: 'Gives a control for each hazard', marks: 1 },
      ],
    }),
    question('r-q2', 'ChoiceField', 'Which extinguisher do you use on a fat fire?', { correctAnswer: 'Wet chemical' }, { options: ['Water', 'Wet chemical', 'Foam'], isMultiple: false, isShuffled: false }),
    {
      ...question('r-g3', 'FieldGroup', 'Personal protective equipment', { passMark: 2, maxMarks: 2, gradeContribution: 2 }),
      content: [question('r-q3a', 'TextField', 'What does PPE stand for?'), question('r-q3b', 'TextField', 'Name the PPE you wear to take a tray out of a hot oven.')],
    },
    question('r-q4', 'FileUpload', 'Upload a photo of your cleared workstation.', {}, { required: false }),
    question('r-q5', 'CriterionField', 'Cleans and sanitises the bench after use.', {}, { criteria: [{ id: 'r-c-wipe', criteria: 'Sanitises the whole bench', marks: 1 }] }),
  ];
  const record: StoredRecord = {
    id: REPORT_ASSESSMENT_ID,
    created,
    updated: created,
    deleted: false,
    course: 'Certificate II in Kitchen Operations',
    assessmentCode: 'KS-R1',
    unitCode: 'SITXWHS005',
    unitName: 'Participate in safe work practices',
    rtos: [{ id: 'rto-demo', name: 'Demo Training College' }],
    reseller: null,
    assessmentGroupId: null,
    lifecycleStatus: 'published',
    name: 'Kitchen Safety Review',
    description: '',
    content,
    allowedAttempts: 3,
    passMark: null,
    year: 2024,
    versionKey: '1',
    uploadIds: [],
    data: { startingQuestionNumber: 1, requiredDefault: true, assessmentType: 'traditional' },
  };
  const upload: StoredRecord = {
    id: REPORT_UPLOAD_ID,
    fileSize: 2048,
    mimeType: 'image/png',
    origFileExt: 'png',
    origFileName: 'clean-workstation.png',
    presignedURL: `${contentOrigin}/media/clean-workstation.png`,
    presignedURLExpiryDate: '2099-01-01T00:00:00.000Z',
    presignedURLExpiryTS: Date.parse('2099-01-01T00:00:00.000Z') / 1000,
    s3BucketName: 'demo-uploads',
    s3FileKey: `seed/${REPORT_UPLOAD_ID}.png`,
    s3UploadStatus: 'Uploaded',
    userId: SAM,
    deleted: false,
    created,
  };
  const attempt = (id: string, n: number, fields: Record<string, unknown>, answers: unknown[]) => ({
    id,
    assessmentId: REPORT_ASSESSMENT_ID,
    userId: SAM,
    studentUserId: SAM,
    created: day(n * 7 - 6),
    submitted: true,
    submittedAt: day(n * 7 - 6, 11),
    isMarkingComplete: true,
    canRetry: true,
    notes: null,
    ...fields,
    answers,
  });
  const photo = [REPORT_UPLOAD_ID];
  const attempts = [
    attempt(REPORT_ATTEMPT_IDS.first, 1, { notes: '<p>A good first try. Give a control for each hazard in question 1.</p>', uploadIds: photo }, [
      answer(1, 'r-q1', 'TextAreaField', '<p>A wet floor and a hot oven.</p>', {
        marks: 1,
        criterionResults: [
          { criterionId: 'r-c-hazards', marks: 1 },
          { criterionId: 'r-c-controls', marks: 0 },
        ],
        notes: '<p>Two good hazards. Now say how you control each one.</p>',
        annotations: [
          highlight('wetfloor1', 1, 'green', '<p>A real hazard. How do you stop someone slipping?</p>', { startOffset: 0, endOffset: 11, text: 'A wet floor', annotationType: 'text', targetType: 'text' }),
          highlight('hotoven01', 2, 'yellow', '', { startOffset: 18, endOffset: 26, text: 'hot oven', annotationType: 'text', targetType: 'text' }),
        ],
      }),
      answer(1, 'r-q2', 'ChoiceField', 'Water', {
        marks: 0,
        notes: '<p>Water makes a fat fire spread.</p>',
        annotations: [highlight('water0001', 1, 'red', '<p>Never water on burning fat.</p>', { targetType: 'option', targetId: 'option-0', text: 'Water' })],
      }),
      answer(1, 'r-q3a', 'TextField', 'Personal protective equipment', { marks: 1 }),
      answer(1, 'r-q3b', 'TextField', 'An apron', { marks: 0, notes: '<p>An apron does not protect your hands.</p>' }),
      answer(1, 'r-q4', 'FileUpload', photo, { marks: 1, uploadIds: photo, notes: '<p>Clear and tidy.</p>' }),
      answer(1, 'r-q5', 'CriterionField', null, { marks: 0, criterionResults: [{ criterionId: 'r-c-wipe', marks: 0 }], notes: '<p>The corners were missed.</p>' }),
    ]),
    attempt(REPORT_ATTEMPT_IDS.second, 2, { notes: '<p>Questions 1 and 2 are now complete. Question 3 still needs work.</p>', uploadIds: photo }, [
      answer(2, 'r-q1', 'TextAreaField', '<p>A wet floor: put out a sign and mop it dry. A hot oven: use oven gloves and keep the door shut.</p>', {
        marks: 2,
        criterionResults: [
          { criterionId: 'r-c-hazards', marks: 1 },
          { criterionId: 'r-c-controls', marks: 1 },
        ],
      }),
      answer(2, 'r-q2', 'ChoiceField', 'Wet chemical', { marks: 1 }),
      answer(2, 'r-q3a', 'TextField', 'Personal protective equipment', { marks: 1 }),
      answer(2, 'r-q3b', 'TextField', 'A hair net', {
        marks: 0,
        notes: '<p>A hair net keeps food clean; it does not stop burns.</p>',
        annotations: [highlight('hairnet01', 1, 'red', '<p>Think about your hands.</p>', { startOffset: 2, endOffset: 10, text: 'hair net', annotationType: 'text', targetType: 'text' })],
      }),
      answer(2, 'r-q4', 'FileUpload', photo, { marks: 1, uploadIds: photo }),
      answer(2, 'r-q5', 'CriterionField', null, { marks: 1, criterionResults: [{ criterionId: 'r-c-wipe', marks: 1 }] }),
    ]),
    attempt(REPORT_ATTEMPT_IDS.third, 3, { isMarkingComplete: false, canRetry: false }, [
      answer(3, 'r-q1', 'TextAreaField', '<p>A wet floor: put out a sign and mop it dry. A hot oven: use oven gloves and keep the door shut.</p>'),
      answer(3, 'r-q2', 'ChoiceField', 'Wet chemical'),
      answer(3, 'r-q3a', 'TextField', 'Personal protective equipment'),
      answer(3, 'r-q3b', 'TextField', 'Heat-resistant oven gloves'),
    ]),
  ];
  return { assessment: record, attempts, uploads: [upload] };
}
