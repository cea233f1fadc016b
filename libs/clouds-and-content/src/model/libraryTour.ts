/*
 * The library's pieces of the guided tours: what each step points at (by the page's `data-tour`
 * names), when it applies and what it says. The tour engine runs them; until it is part of the
 * client they are data the page already names its elements for.
 */
import { isBookAvailable, tileTypeOf } from './tileModel';
import type { CloudWithBooks } from './specialClouds';

export const LIBRARY_AREA = 'library';

export const LIBRARY_TARGETS = [
  'library.cloud',
  'library.emptyCloud',
  'library.cloudToggle',
  'library.cloudActions',
  'library.refresh',
  'library.newCloud',
  'library.reorder',
  'library.collapseAll',
  'library.bookTile',
  'library.tileMenu',
  'library.search',
  'library.layout',
  'library.accountMenu',
  'library.notifications',
  'library.myContent',
] as const;
export type LibraryTarget = (typeof LIBRARY_TARGETS)[number];

/** The facts the page reports for the gates: how many clouds and books, and the first readable PDF. */
export interface LibraryFacts {
  clouds: number;
  books: number;
  firstPdf?: { route: string; title: string };
}

export interface LibraryTourContext {
  role: string;
  platform: 'web' | 'android' | 'ios' | 'desktop';
  apple: boolean;
  library: LibraryFacts;
}

type Gate = (context: LibraryTourContext) => boolean;

export interface LibraryTourStep {
  id: string;
  title: string;
  body: string | ((context: LibraryTourContext) => string);
  target?: LibraryTarget;
  fallbackTarget?: LibraryTarget;
  when?: Gate;
  waitMs?: number;
  /** The step shows inside the tour's cloud, which the page opens first. */
  opensTourCloud?: boolean;
  /** Moving on opens the first readable PDF. */
  opensFirstPdf?: boolean;
}

export interface LibraryTourPiece {
  id: string;
  area: typeof LIBRARY_AREA;
  route: '/';
  version: 1;
  title: string;
  unlisted?: boolean;
  when?: Gate;
  steps: LibraryTourStep[];
}

const student: Gate = (c) => c.role === 'Student';
const staff: Gate = (c) => !student(c);
const manyClouds: Gate = (c) => c.library.clouds > 1;
const hasBooks: Gate = (c) => c.library.books > 0;
const hasPdf: Gate = (c) => !!c.library.firstPdf;

/** The search shortcut as the user's keyboard writes it. */
export const searchShortcut = (apple: boolean) => (apple ? '⌘ + K' : 'Ctrl + K');

const cloudStep: LibraryTourStep = {
  id: 'cloud',
  title: 'Your clouds',
  body: (c) =>
    student(c)
      ? 'Each cloud is one of your classes. Its books and resources are inside.'
      : 'Each cloud is a class or a group you share content with. Its books, resources and assessments are inside.',
  target: 'library.cloud',
  fallbackTarget: 'library.emptyCloud',
  opensTourCloud: true,
};

export const LIBRARY_TOUR_PIECES: LibraryTourPiece[] = [
  {
    id: 'library.whatsNew',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'What’s new on your clouds page',
    unlisted: true,
    steps: [
      cloudStep,
      { id: 'actions', title: 'Cloud actions', body: 'Add content to a cloud, or edit its name and members, from here.', target: 'library.cloudActions', when: staff, waitMs: 0 },
      { id: 'reorder', title: 'Your order', body: 'Put your clouds in the order you like. Only you see it.', target: 'library.reorder', when: manyClouds, waitMs: 0 },
      { id: 'search', title: 'Search', body: (c) => `Find any cloud or book by name, author or ISBN. Press ${searchShortcut(c.apple)} from anywhere on the page.`, target: 'library.search' },
      { id: 'layout', title: 'Layout', body: 'Show your books in rows that scroll, or wrapped in a grid.', target: 'library.layout' },
      {
        id: 'notifications',
        title: 'Notifications',
        body: (c) => (student(c) ? 'See when a teacher answers your notes or grades your work.' : 'See new student notes and submissions waiting for you.'),
        target: 'library.notifications',
      },
      { id: 'approval', title: 'Notes to review', body: 'Student notes that need your approval are counted on their cloud.', target: 'library.notifications', when: staff },
      { id: 'account', title: 'Your account', body: 'Settings, tours and signing out are in your account menu.', target: 'library.accountMenu' },
      { id: 'myContent', title: 'My Content', body: 'Everything you add yourself lives here, whether or not it’s in a cloud.', target: 'library.myContent', waitMs: 0 },
      { id: 'open', title: 'Into a book', body: (c) => `Select Next to open “${c.library.firstPdf?.title ?? ''}” and check out the reader.`, when: hasPdf, opensFirstPdf: true },
    ],
  },
  {
    id: 'library.openBook',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'Into a book',
    unlisted: true,
    when: hasPdf,
    steps: [{ id: 'open', title: 'Into a book', body: (c) => `Select Next to open “${c.library.firstPdf?.title ?? ''}” and check out the reader.`, opensFirstPdf: true }],
  },
  {
    id: 'library.pageControls',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'Cloud options',
    steps: [
      { id: 'refresh', title: 'Refresh', body: 'Load your clouds and books again.', target: 'library.refresh', waitMs: 0 },
      { id: 'new', title: 'New cloud', body: 'Make a cloud for a class or a group and choose its members.', target: 'library.newCloud', when: staff, waitMs: 0 },
      { id: 'reorder', title: 'Reorder', body: 'Drag your clouds into the order you like.', target: 'library.reorder', when: manyClouds, waitMs: 0 },
      { id: 'collapse', title: 'Collapse all', body: 'Fold every cloud at once, or open them all again.', target: 'library.collapseAll', waitMs: 0 },
    ],
  },
  {
    id: 'library.cloud',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'Clouds',
    steps: [
      { ...cloudStep, id: 'cloud', when: (c) => hasBooks(c) && student(c) },
      { ...cloudStep, id: 'cloud-staff', when: (c) => hasBooks(c) && staff(c) },
      { id: 'empty', title: 'An empty cloud', body: 'This cloud has nothing in it yet.', target: 'library.emptyCloud', when: (c) => !hasBooks(c) && student(c) },
      { id: 'empty-staff', title: 'An empty cloud', body: 'Add content or an assessment group to get it started.', target: 'library.emptyCloud', when: (c) => !hasBooks(c) && staff(c) },
      { id: 'fold', title: 'Fold a cloud', body: 'Select its name to fold it away or open it again.', target: 'library.cloudToggle', when: hasBooks, opensTourCloud: true },
      { id: 'actions', title: 'Cloud actions', body: 'Add content, or edit the cloud, from here.', target: 'library.cloudActions', when: staff, waitMs: 0 },
    ],
  },
  {
    id: 'library.bookTile',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'Books',
    when: hasBooks,
    steps: [
      { id: 'open', title: 'Open a book', body: 'Select a cover to open the book.', target: 'library.bookTile', opensTourCloud: true },
      { id: 'about', title: 'About a book', body: 'See its details, or remove the copy kept for offline reading.', target: 'library.tileMenu', opensTourCloud: true },
    ],
  },
  {
    id: 'library.search',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'Search',
    steps: [{ id: 'search', title: 'Search', body: (c) => `Find any cloud or book. The shortcut is ${searchShortcut(c.apple)}.`, target: 'library.search' }],
  },
  {
    id: 'library.layout',
    area: LIBRARY_AREA,
    route: '/',
    version: 1,
    title: 'Layout and settings',
    steps: [
      { id: 'layout', title: 'Wrap tiles', body: 'Rows that scroll sideways, or tiles wrapped onto lines.', target: 'library.layout' },
      { id: 'account', title: 'Settings', body: 'Tile size, hidden clouds and titles are in Settings, in your account menu.', target: 'library.accountMenu' },
    ],
  },
];

/** The first-visit choice, offered when the page has at least one book. */
export const LIBRARY_FIRST_VISIT_TOURS = [
  { id: 'getting-started', title: 'Getting started', description: 'New here? Where things are: your clouds, your books and how to find them.' },
  { id: 'whats-new-2027', title: 'What’s new in 2027', description: 'Used the app before? What’s moved, and what’s new.' },
];

/** The steps of a piece that apply, with their bodies worked out. */
export function plannedSteps(piece: LibraryTourPiece, context: LibraryTourContext): { id: string; title: string; body: string; target?: LibraryTarget }[] {
  const passes = (gate: Gate | undefined) => {
    try {
      return !gate || gate(context);
    } catch {
      return false;
    }
  };
  if (!passes(piece.when)) return [];
  return piece.steps
    .filter((step) => passes(step.when))
    .map((step) => ({ id: step.id, title: step.title, body: typeof step.body === 'function' ? step.body(context) : step.body, target: step.target }));
}

/**
 * The tour's cloud and book: the first cloud holding an available PDF and that book, else the
 * first cloud with a book and its first available book.
 */
export function tourCloudAndBook(cards: readonly CloudWithBooks[]): { cloudId: string; bookId: string; title: string; isPdf: boolean } | undefined {
  for (const cloud of cards) {
    const pdf = cloud.bookData.find((book) => isBookAvailable(book) && tileTypeOf(book) === 'PDF');
    if (pdf) return { cloudId: cloud.id, bookId: pdf.id, title: pdf.title, isPdf: true };
  }
  for (const cloud of cards) {
    const book = cloud.bookData.find(isBookAvailable);
    if (book) return { cloudId: cloud.id, bookId: book.id, title: book.title, isPdf: false };
  }
  return undefined;
}

/** The facts the page reports to the tours. */
export function libraryFacts(cards: readonly CloudWithBooks[]): LibraryFacts {
  const books = new Set(cards.flatMap((cloud) => cloud.bookData.map((book) => book.id))).size;
  const tour = tourCloudAndBook(cards);
  return {
    clouds: cards.length,
    books,
    firstPdf: tour?.isPdf ? { route: `/read/${tour.cloudId}/${tour.bookId}`, title: tour.title } : undefined,
  };
}
