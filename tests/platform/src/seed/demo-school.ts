import { readFileSync } from 'node:fs';
import { FIXTURE_FILES, PICTURE_BOOK_FILE } from '../fixtures/index.ts';
import { SELECTION_NOTE_RECTS } from '../fixtures/pdf.ts';
import { DEMO_ASSESSMENT_IDS, DEMO_GROUP_ID, demoAssessments, EXTRA_STUDENT_IDS } from './assessments.ts';
import { FORM_ASSESSMENT_IDS, formAssessments } from './formAssessments.ts';
import { reportAssessment } from './reportAssessment.ts';
import { pageItems } from './pageItems.ts';

export { DEMO_ASSESSMENT_IDS, DEMO_GROUP_ID, EXTRA_STUDENT_IDS } from './assessments.ts';
export { PAGE_CLIP_IDS, PAGE_CLIPS_PAGE, PAGE_ITEM_IDS, PAGE_ITEMS_NOTE_HTML, PAGE_ITEMS_PAGE } from './pageItems.ts';
export { REPORT_ASSESSMENT_ID, REPORT_ATTEMPT_IDS, REPORT_UPLOAD_ID } from './reportAssessment.ts';
export { FORM_ASSESSMENT_IDS, FORM_ATTEMPT_IDS, OFFLINE_UPLOAD_IDS, TYPES_ASSESSMENT_ID, TYPES_ATTEMPT_IDS, TYPES_UPLOAD_IDS, TYPES_YOUTUBE_ID } from './formAssessments.ts';

export type UserRole = 'Admin' | 'ResellerAdmin' | 'SchoolAdmin' | 'Teacher' | 'Student';

/** A user who can sign in, with the profile the access token carries. */
export interface SeedAccount {
  id: string;
  email: string;
  password: string;
  firstName: string;
  lastName: string;
  role: UserRole;
  institution: string;
  /** Module switches ("Drawing", "TTS", ...) the token's `permissions` list carries. */
  permissions: string[];
  /** Extra scopes ("U_Publisher_Author", ...), carried as `userScopes` and `userScope`. */
  userScopes: string[];
}

export type StoredRecord = Record<string, unknown> & { id: string };

export interface DemoSchool {
  institution: { id: string; name: string };
  accounts: SeedAccount[];
  clouds: StoredRecord[];
  books: StoredRecord[];
  annotations: StoredRecord[];
  bookmarks: StoredRecord[];
  comments: StoredRecord[];
  tags: StoredRecord[];
  /** App states with the account each belongs to. */
  appStates: (StoredRecord & { owner: string })[];
  assessments: StoredRecord[];
  assessmentGroups: StoredRecord[];
  /** Attempts without their server copies; `ungraded` marks one left without a grade. */
  attempts: (StoredRecord & { ungraded?: boolean })[];
  /** Files already stored, such as an assessment's paper alternative. */
  uploads: StoredRecord[];
}

export const DEMO_INSTITUTION_ID = '65a000000000000000000001';
export const DEMO_STUDENT_ID = '65a0000000000000000000a1';
export const DEMO_TEACHER_ID = '65a0000000000000000000b1';
/** The school's librarian: in no class, but may read and fill every cloud of the school. */
export const DEMO_LIBRARIAN_ID = '65a0000000000000000000b2';
export const DEMO_CLOUD_IDS = {
  english: '65a0000000000000000000c1',
  science: '65a0000000000000000000c2',
  readingClub: '65a0000000000000000000c3',
} as const;
export const DEMO_BOOK_IDS = {
  demoPdf: '65a0000000000000000000d1',
  numberedPdf: '65a0000000000000000000d2',
  demoEpub: '65a0000000000000000000d3',
  toneWav: '65a0000000000000000000d4',
  /** Only with the picture book switched on (the benchmarks' large book). */
  pictureBook: '65a0000000000000000000d5',
} as const;

/** The demo teacher's own content that the "drawing" preset adds, in no cloud. */
export const DRAWING_BOOK_IDS = {
  picture: '65a0000000000000000000dc',
  clip: '65a0000000000000000000dd',
} as const;

/** The books the "epub-books" preset adds to Year 9 English. */
export const EPUB_BOOK_IDS = {
  long: '65a0000000000000000000d5',
  hostile: '65a0000000000000000000d6',
  missingSection: '65a0000000000000000000d7',
  /** The long book again, with its pages saved on the server already. */
  paged: '65a0000000000000000000d8',
  /** Files named as EPUBs that cannot be opened: no ZIP, and a ZIP without a package document. */
  notZip: '65a0000000000000000000d9',
  noPackage: '65a0000000000000000000da',
} as const;

/** The books the "selection" preset adds to Year 9 English, and its student's note waiting for review. */
export const SELECTION_BOOK_IDS = {
  pdf: '65a0000000000000000000e0',
  epub: '65a0000000000000000000e4',
} as const;
export const SELECTION_NOTE_ID = '65a0000000000000000000e2';
export const SELECTION_COMMENT_ID = '65a0000000000000000000e3';
/** The student's own highlight of "First." in the EPUB, with a teacher's comment under it. */
export const SELECTION_EPUB_NOTE_ID = '65a0000000000000000000e5';
export const SELECTION_EPUB_COMMENT_ID = '65a0000000000000000000e6';

/**
 * The "notes" preset: a teacher who runs only the Reading Club, which Noor joins; a cloud run by
 * the student Sam; Noor's note on the demo PDF shared with Year 9 English and the Reading Club,
 * waiting for review in both; and Leo's note waiting in Year 9 English.
 */
export const NOTES_TEACHER_ID = '65a0000000000000000000b3';
export const STUDENT_CLOUD_ID = '65a0000000000000000000c4';
export const TWO_CLOUD_NOTE_ID = '65a000000000000000000501';
export const ENGLISH_PENDING_NOTE_ID = '65a000000000000000000502';

/**
 * Extra records laid over the demo school for the tests that need them; "first-visit" leaves out
 * the accounts' answers to the guided tours' offer, where the school is seeded with them;
 * "drawing" gives every user's reading state of the demo PDF version "3", the annotation format
 * that drawing on its pages needs; "page-items" lays drawings, a text box, a picture, clips and
 * notes on page 2 of the demo PDF, and a wide and a tall video clip and a PNG picture on page 3.
 */
export type SeedPreset = 'epub-books' | 'selection' | 'notes' | 'first-visit' | 'drawing' | 'page-items';
export const SEED_PRESETS: readonly SeedPreset[] = ['epub-books', 'selection', 'notes', 'first-visit', 'drawing', 'page-items'];

/**
 * The long book's page starts as the reader's renderer generates them (1000 characters a page).
 * The paged book is seeded with them, and the web tests compare a fresh generation against them,
 * so that a change of the renderer that moves page starts is noticed.
 */
export const LONG_BOOK_PAGES: string[] = JSON.parse(
  readFileSync(new URL('../fixtures/long-voyage-pages.json', import.meta.url), 'utf8'),
) as string[];

const SEED_TIME = '2024-02-01T08:00:00.000Z';
const ALL_MODULES = ['WebReader', 'WebApp', 'Drawing', 'Media', 'HTML', 'HTML_LEX', 'Immersive', 'TTS', 'Content', 'AddUserClouds'];

const base = (id: string) => ({ id, created: SEED_TIME, updated: SEED_TIME, deleted: false });

/** An account's tour state in which the first-visit offer was answered "Don't show again". */
const tourOfferAnswer = (owner: string) => ({
  ...base(`7a7e${owner.slice(4)}`),
  owner,
  tags: { realm: 'TourState' },
  state: { pieces: {}, offer: { answer: 'never', at: SEED_TIME } },
  date: SEED_TIME,
  version: '3',
});

export interface DemoSchoolOptions {
  /** Adds the large picture book (about 100 MB) to the Reading Club. */
  pictureBook?: boolean;
  /** A seed of its own for a group of tests (the EPUB test books). */
  preset?: SeedPreset;
  /**
   * Every account has already answered the guided tours' first-visit offer ("Don't show again"),
   * so that tests about other screens do not find it over the home page; the "first-visit"
   * preset leaves the answers out.
   */
  tourOfferAnswered?: boolean;
}

/**
 * The demo school: three students, one teacher, three clouds and four books on the content host;
 * the English class also holds assessments with attempts of all three students. A preset adds its
 * records on top; the school's own records stay as they are.
 */
export function demoSchool(contentOrigin: string, options: DemoSchoolOptions = {}): DemoSchool {
  const { preset } = options;
  const accounts: SeedAccount[] = [
    {
      id: DEMO_STUDENT_ID,
      email: 'sam.student@demo-school.test',
      password: 'student-pass',
      firstName: 'Sam',
      lastName: 'Student',
      role: 'Student',
      institution: DEMO_INSTITUTION_ID,
      permissions: ALL_MODULES,
      userScopes: [],
    },
    {
      id: DEMO_TEACHER_ID,
      email: 'tara.teacher@demo-school.test',
      password: 'teacher-pass',
      firstName: 'Tara',
      lastName: 'Teacher',
      role: 'Teacher',
      institution: DEMO_INSTITUTION_ID,
      permissions: ALL_MODULES,
      userScopes: ['U_Publisher_Author'],
    },
    ...[
      [EXTRA_STUDENT_IDS.noor, 'noor.haddad@demo-school.test', 'Noor', 'Haddad'],
      [EXTRA_STUDENT_IDS.leo, 'leo.park@demo-school.test', 'Leo', 'Park'],
    ].map(([id, email, firstName, lastName]): SeedAccount => ({
      id,
      email,
      password: 'student-pass',
      firstName,
      lastName,
      role: 'Student',
      institution: DEMO_INSTITUTION_ID,
      permissions: ALL_MODULES,
      userScopes: [],
    })),
    {
      id: DEMO_LIBRARIAN_ID,
      email: 'lee.librarian@demo-school.test',
      password: 'librarian-pass',
      firstName: 'Lee',
      lastName: 'Librarian',
      role: 'Teacher',
      institution: DEMO_INSTITUTION_ID,
      permissions: ALL_MODULES,
      userScopes: ['U_PopulateSchoolClouds'],
    },
  ];
  if (preset === 'notes') {
    accounts.push({
      id: NOTES_TEACHER_ID,
      email: 'rosa.reed@demo-school.test',
      password: 'teacher-pass',
      firstName: 'Rosa',
      lastName: 'Reed',
      role: 'Teacher',
      institution: DEMO_INSTITUTION_ID,
      permissions: ALL_MODULES,
      userScopes: [],
    });
  }
  const book = (id: string, title: string, file: string, folder: 'books' | 'media', extra: Record<string, unknown>) => ({
    ...base(id),
    title,
    owner: DEMO_TEACHER_ID,
    authorName: 'Demo School',
    description: `${title}, generated for tests.`,
    downloadURI: `${contentOrigin}/${folder}/${file}`,
    imageThumbnailURI: `${contentOrigin}/covers/${id}.svg`,
    ...extra,
  });
  const books = [
    book(DEMO_BOOK_IDS.demoPdf, 'Demo Reader', FIXTURE_FILES.demoPdf, 'books', {
      type: 'EBook',
      pdfURI: `${contentOrigin}/books/${FIXTURE_FILES.demoPdf}`,
      options: { printable: true, disableComments: false, pageCount: 6 },
    }),
    book(DEMO_BOOK_IDS.numberedPdf, 'Numbered Pages', FIXTURE_FILES.numberedPdf, 'books', {
      type: 'EBook',
      pdfURI: `${contentOrigin}/books/${FIXTURE_FILES.numberedPdf}`,
      options: { printable: false, pageCount: 400 },
    }),
    book(DEMO_BOOK_IDS.demoEpub, 'The Lighthouse Keeper', FIXTURE_FILES.demoEpub, 'books', {
      type: 'EBook',
      options: { printable: false },
    }),
    book(DEMO_BOOK_IDS.toneWav, 'Tuning Tone', FIXTURE_FILES.toneWav, 'media', { type: 'Media' }),
  ];
  if (preset === 'drawing') {
    // The teacher's own picture and clip, in no cloud, to choose from when adding a resource;
    // each saved a day apart, so the newest is plain to see.
    books.push(
      book(DRAWING_BOOK_IDS.picture, 'Clean workstation', FIXTURE_FILES.workstationPng, 'media', { type: 'Media', updated: '2024-02-02T08:00:00.000Z' }),
      book(DRAWING_BOOK_IDS.clip, 'Pond ripples', FIXTURE_FILES.landscapeWebm, 'media', { type: 'Media', updated: '2024-02-03T08:00:00.000Z' }),
    );
  }
  if (options.pictureBook) {
    books.push(
      book(DEMO_BOOK_IDS.pictureBook, 'Picture Atlas', PICTURE_BOOK_FILE, 'books', {
        type: 'EBook',
        pdfURI: `${contentOrigin}/books/${PICTURE_BOOK_FILE}`,
        options: { printable: false, pageCount: 128 },
      }),
    );
  }
  const englishBooks: string[] = [DEMO_BOOK_IDS.demoEpub, DEMO_BOOK_IDS.demoPdf];
  if (preset === 'epub-books') {
    const epub = (id: string, title: string, file: string, options: Record<string, unknown> = {}) =>
      book(id, title, file, 'books', { type: 'EBook', options: { printable: false, ...options } });
    books.push(
      epub(EPUB_BOOK_IDS.long, 'The Long Voyage', FIXTURE_FILES.longEpub),
      epub(EPUB_BOOK_IDS.hostile, 'Unexpected Guests', FIXTURE_FILES.hostileEpub),
      epub(EPUB_BOOK_IDS.missingSection, 'The Torn Chart', FIXTURE_FILES.missingSectionEpub),
      epub(EPUB_BOOK_IDS.paged, 'The Long Voyage (paged)', FIXTURE_FILES.pagedEpub, { epubPages: JSON.stringify(LONG_BOOK_PAGES) }),
      epub(EPUB_BOOK_IDS.notZip, 'Not a Book', FIXTURE_FILES.notZipEpub),
      epub(EPUB_BOOK_IDS.noPackage, 'An Empty Box', FIXTURE_FILES.noPackageEpub),
    );
    englishBooks.push(...Object.values(EPUB_BOOK_IDS));
  }
  if (preset === 'selection') {
    books.push(
      book(SELECTION_BOOK_IDS.pdf, 'Selection Practice', FIXTURE_FILES.selectionPdf, 'books', { type: 'EBook', options: { printable: false } }),
      book(SELECTION_BOOK_IDS.epub, 'Selection Practice (EPUB)', FIXTURE_FILES.selectionEpub, 'books', { type: 'EBook', options: { printable: false } }),
    );
    englishBooks.push(SELECTION_BOOK_IDS.pdf, SELECTION_BOOK_IDS.epub);
  }
  const cloud = (id: string, name: string, bookIds: string[], resources: string[] = [], extra: Record<string, unknown> = {}) => ({
    ...base(id),
    name,
    description: `${name} at the demo school`,
    institution: DEMO_INSTITUTION_ID,
    type: 'Class',
    members: [DEMO_STUDENT_ID, DEMO_TEACHER_ID],
    admins: [DEMO_TEACHER_ID],
    books: bookIds,
    // A book held only as a resource, so that clients must merge `books` and `resources`.
    resources: resources.map((r) => ({ id: r, type: 'Book' })),
    addBookAdminOnly: true,
    persistent: true,
    customBookSortOrder: false,
    subject: name.split(' ').pop(),
    yearLevel: '9',
    archivedFor: [],
    institutions: [DEMO_INSTITUTION_ID],
    resellers: [],
    extConfig: {},
    ...extra,
  });
  const clouds = [
    cloud(DEMO_CLOUD_IDS.english, 'Year 9 English', englishBooks, [], {
      members: [DEMO_STUDENT_ID, DEMO_TEACHER_ID, EXTRA_STUDENT_IDS.noor, EXTRA_STUDENT_IDS.leo],
      resources: [
        { id: DEMO_ASSESSMENT_IDS.safety, type: 'VETAssessment' },
        { id: DEMO_GROUP_ID, type: 'AssessmentGroup' },
      ],
    }),
    cloud(DEMO_CLOUD_IDS.science, 'Year 9 Science', [DEMO_BOOK_IDS.numberedPdf], [DEMO_BOOK_IDS.toneWav], {
      resources: [
        { id: DEMO_BOOK_IDS.toneWav, type: 'Book' },
        ...Object.values(FORM_ASSESSMENT_IDS).map((id) => ({ id, type: 'VETAssessment' })),
      ],
    }),
    cloud(
      DEMO_CLOUD_IDS.readingClub,
      'Reading Club',
      [DEMO_BOOK_IDS.demoPdf, ...(options.pictureBook ? [DEMO_BOOK_IDS.pictureBook] : [])],
      [],
      preset === 'notes'
        ? { members: [DEMO_STUDENT_ID, DEMO_TEACHER_ID, EXTRA_STUDENT_IDS.noor, NOTES_TEACHER_ID], admins: [DEMO_TEACHER_ID, NOTES_TEACHER_ID] }
        : {},
    ),
  ];
  if (preset === 'notes') {
    clouds.push(
      cloud(STUDENT_CLOUD_ID, 'Sam’s Book Circle', [DEMO_BOOK_IDS.demoPdf], [], {
        type: 'User',
        members: [DEMO_STUDENT_ID, EXTRA_STUDENT_IDS.noor],
        admins: [DEMO_STUDENT_ID],
        persistent: false,
      }),
    );
  }
  const annotations: StoredRecord[] = [
    {
      ...base('65a0000000000000000000e1'),
      type: 'Text',
      author: DEMO_TEACHER_ID,
      book: DEMO_BOOK_IDS.demoPdf,
      bookType: 'PDF',
      color: '#FFF100',
      location: { pageNumber: 3 },
      selectedText: 'Chapter 1: Plants',
      text: 'Remember this chapter for the quiz.',
      // The heading's box at zoom 1, from the text layer's corner.
      data: { rects: [{ x: 78, y: 90, width: 147, height: 21 }], scaleWithPage: true },
      visibleInClouds: [DEMO_CLOUD_IDS.english],
      visibleToUsers: [],
      version: '3',
      tags: [],
      options: { type: null, status: null },
    },
  ];
  const { assessments, groups, attempts } = demoAssessments();
  const forms = formAssessments(contentOrigin);
  const report = reportAssessment(contentOrigin);
  const comments: StoredRecord[] = [];
  if (preset === 'selection') {
    // A student's note shared with the cloud, changed once since it was made, waiting for the teacher.
    annotations.push({
      ...base(SELECTION_NOTE_ID),
      type: 'Text',
      author: DEMO_STUDENT_ID,
      book: SELECTION_BOOK_IDS.pdf,
      bookType: 'PDF',
      color: '#00D084',
      location: { pageNumber: 1 },
      selectedText: 'second line',
      text: 'I think this line is the important one.',
      data: { rects: SELECTION_NOTE_RECTS, scaleWithPage: true },
      visibleInClouds: [DEMO_CLOUD_IDS.english],
      visibleToCloudAdmins: [],
      visibleToUsers: [],
      moderation: { status: 'Pending' },
      revision: 2,
      version: '2',
      tags: [],
      options: { type: null, status: null },
    });
    comments.push({
      ...base(SELECTION_COMMENT_ID),
      authorId: DEMO_STUDENT_ID,
      subjectId: SELECTION_NOTE_ID,
      subjectType: 'Annotation',
      text: 'Is this right?',
      version: '2',
      visibleInClouds: [DEMO_CLOUD_IDS.english],
    });
    annotations.push({
      ...base(SELECTION_EPUB_NOTE_ID),
      type: 'Text',
      author: DEMO_STUDENT_ID,
      book: SELECTION_BOOK_IDS.epub,
      bookType: 'EPUB',
      color: '#FCB900',
      // "First." in the first section: its body's second element's text.
      location: { pageNumber: 0, range: 'epubcfi(/6/2!/4/4,/1:0,/1:6)' },
      selectedText: 'First.',
      text: 'Where the first block ends.',
      visibleInClouds: [],
      visibleToCloudAdmins: [],
      visibleToUsers: [],
      version: '2',
      tags: [],
      options: {},
    });
    comments.push({
      ...base(SELECTION_EPUB_COMMENT_ID),
      authorId: DEMO_TEACHER_ID,
      subjectId: SELECTION_EPUB_NOTE_ID,
      subjectType: 'Annotation',
      text: 'Good: the full stop belongs to it.',
      version: '2',
      visibleInClouds: [DEMO_CLOUD_IDS.english],
    });
  }
  if (preset === 'page-items') {
    annotations.push(
      ...pageItems({
        contentOrigin,
        studentId: DEMO_STUDENT_ID,
        teacherId: DEMO_TEACHER_ID,
        classmateId: EXTRA_STUDENT_IDS.noor,
        bookId: DEMO_BOOK_IDS.demoPdf,
        cloudId: DEMO_CLOUD_IDS.english,
        created: SEED_TIME,
      }),
    );
  }
  if (preset === 'notes') {
    // Students' notes on the demo PDF, shared with whole clouds and waiting for a teacher there.
    const pendingNote = (id: string, author: string, fields: Record<string, unknown>) => ({
      ...base(id),
      type: 'Text',
      author,
      book: DEMO_BOOK_IDS.demoPdf,
      bookType: 'PDF',
      visibleToCloudAdmins: [],
      visibleToUsers: [],
      moderation: { status: 'Pending' },
      version: '2',
      tags: [],
      options: { type: null, status: null },
      ...fields,
    });
    annotations.push(
      pendingNote(TWO_CLOUD_NOTE_ID, EXTRA_STUDENT_IDS.noor, {
        color: '#8ED1FC',
        location: { pageNumber: 3 },
        selectedText: 'Leaves',
        text: 'Both groups should read this page.',
        data: { rects: [{ x: 78, y: 125, width: 48, height: 16 }], scaleWithPage: true },
        visibleInClouds: [DEMO_CLOUD_IDS.english, DEMO_CLOUD_IDS.readingClub],
        revision: 1,
      }),
      pendingNote(ENGLISH_PENDING_NOTE_ID, EXTRA_STUDENT_IDS.leo, {
        color: '#FF6900',
        location: { pageNumber: 1 },
        selectedText: 'Quillmere Demo Reader',
        text: 'I think this is the title page, so the book starts on the next one.',
        data: { rects: [{ x: 72, y: 72, width: 200, height: 24 }], scaleWithPage: true },
        visibleInClouds: [DEMO_CLOUD_IDS.english],
        revision: 2,
      }),
    );
  }
  return {
    institution: { id: DEMO_INSTITUTION_ID, name: 'Demo School' },
    accounts,
    clouds,
    books,
    annotations,
    bookmarks: [],
    comments,
    tags: [],
    appStates: [
      ...(options.tourOfferAnswered && preset !== 'first-visit' ? accounts.map((account) => tourOfferAnswer(account.id)) : []),
      ...(preset === 'drawing'
        ? accounts.map((account, index) => ({
            ...base(`65a00000000000000000e10${index}`),
            owner: account.id,
            tags: { webComponent: 'Reader', realm: 'ViewState', bookId: DEMO_BOOK_IDS.demoPdf },
            state: {},
            version: '3',
            date: SEED_TIME,
          }))
        : []),
    ],
    assessments: [...assessments, ...forms.assessments, report.assessment],
    assessmentGroups: groups,
    attempts: [...attempts, ...forms.attempts, ...report.attempts],
    uploads: [...forms.uploads, ...report.uploads],
  };
}
