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

/**
 * The question-types sampler of Year 9 Science: every choice, matching, blank, ordering, media,
 * criterion and puzzle type once or more. It is reached by its address; it is not on the class
 * page, so the class lists stay as they are.
 */
export const TYPES_ASSESSMENT_ID = '65a0000000000000000000fa';
export const TYPES_ATTEMPT_IDS = {
  /** Sam's attempt in progress, holding an answer from before the blank question had blanks. */
  draft: '65a000000000000000000311',
  /** Sam's handed-in attempt, marked by the trainer. */
  marked: '65a000000000000000000312',
} as const;
/** The sampler's pictures and files on the content host. */
export const TYPES_UPLOAD_IDS = {
  cat: '65a000000000000000000411',
  kitten: '65a000000000000000000412',
  stage1: '65a000000000000000000413',
  stage2: '65a000000000000000000414',
  stage3: '65a000000000000000000415',
  cell: '65a000000000000000000416',
  clip: '65a000000000000000000417',
  sheet: '65a000000000000000000418',
} as const;
/** The YouTube clip the sampler's video plays. */
export const TYPES_YOUTUBE_ID = 'aqz-KE-bpKQ';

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

  const types = typesAssessment(contentOrigin);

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
  return { assessments: [handling, equipment, checklist, types.assessment], attempts: [...attempts, ...types.attempts], uploads: [...uploads, ...types.uploads] };
}

function typesAssessment(contentOrigin: string) {
  const U = TYPES_UPLOAD_IDS;
  const picture = (name: string) => `${contentOrigin}/covers/${name}.svg`;
  const files: Array<[string, string, string, string]> = [
    [U.cat, 'cat.svg', picture('sampler-cat'), 'image/svg+xml'],
    [U.kitten, 'kitten.svg', picture('sampler-kitten'), 'image/svg+xml'],
    [U.stage1, 'egg.svg', picture('sampler-egg'), 'image/svg+xml'],
    [U.stage2, 'caterpillar.svg', picture('sampler-caterpillar'), 'image/svg+xml'],
    [U.stage3, 'butterfly.svg', picture('sampler-butterfly'), 'image/svg+xml'],
    [U.cell, 'plant cell.svg', picture('sampler-plant-cell'), 'image/svg+xml'],
    [U.clip, 'Heart sounds.wav', `${contentOrigin}/media/tone.wav`, 'audio/wav'],
    [U.sheet, 'Lab safety sheet.pdf', `${contentOrigin}/books/demo-reader.pdf`, 'application/pdf'],
  ];
  const uploads: StoredRecord[] = files.map(([id, name, url, mimeType]) => ({
    id,
    fileSize: 4096,
    mimeType,
    origFileExt: name.split('.').pop(),
    origFileName: name,
    presignedURL: url,
    presignedURLExpiryDate: '2099-01-01T00:00:00.000Z',
    presignedURLExpiryTS: Date.parse('2099-01-01T00:00:00.000Z') / 1000,
    s3BucketName: 'demo-uploads',
    s3FileKey: `seed/${id}`,
    s3UploadStatus: 'Uploaded',
    userId: '65a0000000000000000000b1',
    deleted: false,
    created,
  }));
  const docs = (...ids: string[]) => ({ uploadIds: ids, uploadDocs: uploads.filter((doc) => ids.includes(doc.id as string)) });
  const matchItems = [
    { id: 1, text: '<p>Cat</p>', uploadId: U.cat },
    { id: 2, text: '<p>Frog</p>' },
    { id: 3, text: '<p>Butterfly</p>' },
  ];
  const matchOptions = [
    { id: 'a', text: '<p>Kitten</p>', uploadId: U.kitten },
    { id: 'b', text: '<p>Tadpole</p>' },
    { id: 'c', text: '<p>Caterpillar</p>' },
  ];
  const lifeCycle = [
    { id: 's1', uploadId: U.stage1 },
    { id: 's2', uploadId: U.stage2 },
    { id: 's3', uploadId: U.stage3 },
  ];
  const steps = [
    { id: 'p1', text: '<p>Put on safety glasses</p>' },
    { id: 'p2', text: '<p>Light the Bunsen burner</p>' },
    { id: 'p3', text: '<p>Heat the test tube gently</p>' },
    { id: 'p4', text: '<p>Turn off the gas</p>' },
  ];
  const content = [
    display('t-title', 'TitleField', { title: 'Living things and the lab' }),
    question('t-choice', 'ChoiceField', 'Which organelle makes food in a plant cell?', { options: ['Nucleus', 'Chloroplast', 'Mitochondrion', 'Vacuole'], isShuffled: false }),
    question('t-choice-multi', 'ChoiceField', 'Tick every gas found in air.', { options: ['Nitrogen', 'Oxygen', 'Helium-3', 'Argon'], isMultiple: true, isShuffled: false }),
    {
      ...question('t-match', 'MatchField', 'Match each animal to its young.', { items: matchItems, options: matchOptions, itemsHeading: 'Animal', optionsHeading: 'Young', isShuffled: false, imageSize: 'small' }),
      ...docs(U.cat, U.kitten),
      correctAnswer: { 1: { item: matchItems[0], option: matchOptions[0] }, 2: { item: matchItems[1], option: matchOptions[1] }, 3: { item: matchItems[2], option: matchOptions[2] } },
    },
    question('t-match-url', 'MatchField', 'Match the picture to its name.', {
      items: [{ id: 'x', text: '', uploadId: picture('sampler-plant-cell') }],
      options: [
        { id: 'm', text: '<p>Plant cell</p>' },
        { id: 'n', text: '<p>Animal cell</p>' },
      ],
      isShuffled: false,
      imageSize: 'small',
    }),
    question('t-blanks', 'FillInTheBlankField', 'Fill in the blanks.', {
      textHtml: '<p>Plants take in [X] and give out [X] during photosynthesis.</p>',
      options: ['carbon dioxide', 'oxygen', 'nitrogen'],
      isShuffled: false,
    }),
    question('t-blanks-text', 'FillInTheBlankField', 'Write the missing words.', { textHtml: '<p>Water boils at [X] °C and freezes at [X] °C.</p>', useTextAnswers: true }),
    question('t-blanks-old', 'FillInTheBlankField', 'Name the process.', {
      textHtml: '<p>The process plants use to make food is [X].</p>',
      useTextAnswers: true,
      required: false,
    }),
    { ...question('t-sequence', 'SequenceField', 'Put the steps in a safe order.', { items: steps, isShuffled: false }), correctAnswer: steps },
    { ...question('t-image-sequence', 'ImageSequenceField', 'Order the life cycle of a butterfly.', { items: [lifeCycle[2], lifeCycle[0], lifeCycle[1]], isShuffled: false, imageSize: 'small' }), ...docs(U.stage1, U.stage2, U.stage3), correctAnswer: lifeCycle },
    { ...display('t-image', 'ImageField', { imageData: { uploadId: U.cell }, imageSize: 'medium', caption: '<p>A plant cell under the microscope</p>' }), ...docs(U.cell) },
    { ...display('t-video', 'VideoField', { videoData: { uploadId: U.clip }, videoSize: 'small' }), ...docs(U.clip) },
    display('t-youtube', 'VideoField', { videoData: { uploadId: `https://www.youtube.com/watch?v=${TYPES_YOUTUBE_ID}` }, videoSize: 'small' }),
    { ...display('t-audio', 'AudioField', { audioData: { uploadId: U.clip } }), ...docs(U.clip) },
    { ...display('t-file', 'FileAttachmentField', { fileAttachmentData: { uploadId: U.sheet } }), ...docs(U.sheet) },
    display('t-iframe', 'IFrameField', { title: 'The cell, labelled', url: picture('sampler-labelled-cell') }),
    { ...question('t-criterion', 'CriterionField', 'Follows the lab safety rules.', { helperText: 'Watched during the practical', assessmentType: 'checklist' }), correctAnswer: null },
    { ...question('t-hangman', 'HangmanField', 'Guess the part of the plant.', { hint: 'It holds the pollen', maxWrongGuesses: 3 }), correctAnswer: 'Pollen sac' },
    { ...question('t-wordsearch', 'WordSearchField', 'Find the parts of a cell.', { gridSize: 6, allowDiagonals: true, allowBackwards: false, words: 'Nucleus\nMembrane\nWall' }), correctAnswer: ['NUCLEUS', 'MEMBRANE', 'WALL'] },
    { ...question('t-countdown', 'CountdownField', 'Reach the target.', { bigNumberCount: 2 }), correctAnswer: '' },
    question('t-mixer-label', 'MixingBoardField', 'Name the numbered parts of the console.', { mode: 'label', channelCount: 4, labelParts: ['gain', 'pan', 'mute', 'fader', 'master'], distractors: 'Aux send' }),
    question('t-mixer-adjust', 'MixingBoardField', 'Set up the mix for the science podcast.', {
      mode: 'adjust',
      channelCount: 3,
      channelNames: 'Host, Guest, Music',
      tasks: [
        { id: 'gain-host', control: 'gain', channel: 0, target: 80, tolerance: 5 },
        { id: 'mute-music', control: 'mute', channel: 2, target: 1, tolerance: 0 },
      ],
    }),
    question('t-sail-label', 'PointsOfSailField', 'Name the numbered points of sail.', { mode: 'label', labelPoints: ['close-hauled-starboard', 'beam-reach-port', 'running-port'], distractors: 'Tacking' }),
    question('t-sail-task', 'PointsOfSailField', 'Sail the boat and log your position.', { mode: 'task', tasks: [{ id: 'ch-starboard', tack: 'starboard', angleOffWind: 45, tolerance: 10 }] }),
  ];
  const assessmentRecord = assessment(TYPES_ASSESSMENT_ID, 'Living Things: Question Types', content, { allowedAttempts: 3, unitCode: 'SCI9-LIFE', unitName: 'Living things' });
  const day = (d: number, h = 9) => Date.parse(`2024-04-${String(d).padStart(2, '0')}T${String(h).padStart(2, '0')}:00:00.000Z`);
  const attempts = [
    {
      id: TYPES_ATTEMPT_IDS.marked,
      assessmentId: TYPES_ASSESSMENT_ID,
      userId: SAM,
      studentUserId: SAM,
      created: day(2),
      submitted: true,
      submittedAt: day(2, 11),
      isMarkingComplete: true,
      canRetry: false,
      notes: '<p>Well done.</p>',
      answers: [
        { id: 'answer_t-choice_1', contentId: 't-choice', type: 'ChoiceField', answer: 'Chloroplast', marks: 1, notes: null },
        { id: 'answer_t-choice-multi_1', contentId: 't-choice-multi', type: 'ChoiceField', answer: ['Oxygen', 'Nitrogen'], marks: 0, notes: '<p>Argon is in air too.</p>' },
        { id: 'answer_t-match_1', contentId: 't-match', type: 'MatchField', answer: { 1: { item: matchItems[0], option: matchOptions[0] }, 2: { item: matchItems[1], option: matchOptions[2] } }, marks: 0, notes: null },
        { id: 'answer_t-blanks_1', contentId: 't-blanks', type: 'FillInTheBlankField', answer: [{ id: '0', value: 'carbon dioxide' }, { id: '1', value: 'oxygen' }], marks: 1, notes: null },
        { id: 'answer_t-blanks-text_1', contentId: 't-blanks-text', type: 'FillInTheBlankField', answer: [{ id: '0', value: '<p>100</p>' }, { id: '1', value: '<p>0</p>' }], marks: 1, notes: null },
        { id: 'answer_t-sequence_1', contentId: 't-sequence', type: 'SequenceField', answer: steps, marks: 1, notes: null },
        { id: 'answer_t-image-sequence_1', contentId: 't-image-sequence', type: 'ImageSequenceField', answer: lifeCycle, marks: 1, notes: null },
        { id: 'answer_t-criterion_1', contentId: 't-criterion', type: 'CriterionField', answer: '{"grade":"satisfactory"}', marks: 1, notes: '' },
        {
          id: 'answer_t-mixer-adjust_1',
          contentId: 't-mixer-adjust',
          type: 'MixingBoardField',
          answer: { mode: 'adjust', board: { channels: [{ gain: 82 }, {}, { mute: true }], master: 80 }, tasksCompleted: 2, totalTasks: 2 },
          marks: 1,
          notes: null,
        },
        { id: 'answer_t-sail-task_1', contentId: 't-sail-task', type: 'PointsOfSailField', answer: { mode: 'task', heading: 315, loggedHeadings: [90, 315], achievedTaskIds: ['ch-starboard'], tasksCompleted: 1, totalTasks: 1 }, marks: 1, notes: null },
        { id: 'answer_t-hangman_1', contentId: 't-hangman', type: 'HangmanField', answer: { guessedLetters: ['P', 'O', 'L', 'E', 'N', 'S', 'A', 'C'], solved: true, failed: false, wrongGuessCount: 0 }, marks: 1, notes: null },
        { id: 'answer_t-wordsearch_1', contentId: 't-wordsearch', type: 'WordSearchField', answer: { foundWords: ['WALL', 'NUCLEUS', 'MEMBRANE'], solved: true }, marks: 1, notes: null },
        {
          id: 'answer_t-countdown_1',
          contentId: 't-countdown',
          type: 'CountdownField',
          answer: {
            target: 306,
            numbers: [75, 25, 4, 6, 2, 9],
            tokens: [{ kind: 'num', value: 75, index: 0 }, { kind: 'op', op: '×' }, { kind: 'num', value: 4, index: 2 }, { kind: 'op', op: '+' }, { kind: 'num', value: 6, index: 3 }],
            expression: '75 × 4 + 6',
            result: 306,
            solved: true,
          },
          marks: 1,
          notes: null,
        },
        { id: 'answer_t-mixer-label_1', contentId: 't-mixer-label', type: 'MixingBoardField', answer: { mode: 'label', labels: { gain: 'Gain knob', pan: 'Pan knob', mute: 'Solo button', fader: 'Channel fader', master: 'Master fader' } }, marks: 0, notes: null },
        { id: 'answer_t-sail-label_1', contentId: 't-sail-label', type: 'PointsOfSailField', answer: { mode: 'label', labels: { 'close-hauled-starboard': 'Close Hauled', 'beam-reach-port': 'Beam Reach', 'running-port': 'Running' } }, marks: 1, notes: null },
      ],
    },
    {
      id: TYPES_ATTEMPT_IDS.draft,
      assessmentId: TYPES_ASSESSMENT_ID,
      userId: SAM,
      studentUserId: SAM,
      created: day(5),
      submitted: false,
      isMarkingComplete: false,
      canRetry: false,
      notes: null,
      answers: [
        { id: 'answer_t-blanks-old_2', contentId: 't-blanks-old', type: 'FillInTheBlankField', answer: 'photosynthesis', notes: null },
        // A numbers puzzle Sam began: the saved puzzle stands in for a newly drawn one.
        { id: 'answer_t-countdown_2', contentId: 't-countdown', type: 'CountdownField', answer: { target: 306, numbers: [75, 25, 4, 6, 2, 9], tokens: [], expression: '', result: null, solved: false }, notes: null },
      ],
    },
  ];
  return { assessment: assessmentRecord, attempts, uploads };
}
