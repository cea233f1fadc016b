import type { Tour, TourDetour } from '@quillmere/tour';

const OUTRO_BODY = 'To revisit this or any other tour, select the ‘?’ icon in the bottom-right corner at any time.';

/** The library reports the first PDF a tour can open. */
const firstPdf = (c: { library?: unknown }) => !!(c.library as { firstPdf?: unknown } | undefined)?.firstPdf;

const immersiveDetour: TourDetour = {
  label: 'Show me Immersive Reader',
  title: 'Immersive Reader',
  pieces: [{ piece: 'readerView.open', steps: ['pages', 'toolbar'] }, 'readerView.readAloud', 'readerView.translate', 'readerView.grammar', 'readerView.display', { piece: 'readerView.open', steps: ['close'] }],
};

const noteDetour: TourDetour = { label: 'Show me how to add a note', title: 'Adding a note', pieces: ['reader.tryNote'] };

const moreAboutClouds: TourDetour = {
  label: 'More about clouds',
  title: 'My clouds',
  pieces: [{ piece: 'library.cloud', steps: ['fold', 'actions'] }, 'library.pageControls', { piece: 'library.layout', steps: ['layout'] }],
};

export const APP_TOURS: Tour[] = [
  {
    id: 'getting-started',
    title: 'Getting started',
    description: 'Learn the basics: explore your clouds, then look inside a book.',
    intro: {
      id: 'getting-started',
      title: 'Welcome',
      body: 'Here’s a quick tour of where everything is. Select Next to continue, or press Esc to exit at any time. If there’s more to explore, a card will invite you to take a closer look.',
    },
    pieces: [
      { piece: 'library.cloud', steps: ['cloud', 'cloud-staff', 'empty', 'empty-staff'], detours: { cloud: moreAboutClouds, 'cloud-staff': moreAboutClouds } },
      'library.bookTile',
      'library.search',
      { piece: 'library.layout', steps: ['account'] },
      'library.openBook',
      {
        piece: 'reader.basics',
        when: firstPdf,
        steps: ['bars', 'back', 'pages'],
        detours: {
          pages: {
            label: 'More ways to get around',
            title: 'Getting around',
            pieces: [{ piece: 'reader.basics', steps: ['link'] }, 'reader.contents', 'reader.search', 'reader.bookmarks'],
          },
        },
      },
      { piece: 'reader.notesIntro', when: firstPdf, detours: { notes: noteDetour } },
      { piece: 'reader.notebook', when: firstPdf, steps: ['button'] },
      { piece: 'readerView.open', when: firstPdf, steps: ['button'], detours: { button: immersiveDetour } },
    ],
    outro: { id: 'getting-started', title: 'End of ‘Getting started’', body: OUTRO_BODY },
  },
  {
    id: 'whats-new-2027',
    title: 'What’s new in 2027',
    description: 'Used the app before? See what’s changed and discover what’s new.',
    intro: {
      id: 'whats-new-2027',
      title: 'What’s new in 2027',
      body: 'The app has had a major update. This tour highlights what’s changed, including the bookshelf (the clouds page), notes (annotations), notifications, and the Immersive Reader. Select Next to continue or press Esc to exit the tour.',
    },
    pieces: [
      'library.whatsNew',
      { piece: 'reader.whatsNew', when: firstPdf, detours: { notes: noteDetour } },
      { piece: 'readerView.whatsNew', when: firstPdf, detours: { button: immersiveDetour } },
    ],
    outro: { id: 'whats-new-2027', title: 'End of ‘What’s new’', body: OUTRO_BODY },
  },
  {
    id: 'library',
    title: 'My clouds',
    description: 'Explore clouds, books, search and layout.',
    pieces: ['library.cloud', 'library.bookTile', 'library.pageControls', 'library.search', 'library.layout'],
    outro: { id: 'library', title: 'End of ‘My clouds’', body: OUTRO_BODY },
  },
  {
    id: 'reader',
    title: 'The reader',
    description: 'Turning pages, highlights and notes, drawing and more.',
    pieces: [
      'reader.basics',
      { piece: 'reader.highlights', detours: { card: noteDetour } },
      'reader.notebook',
      'reader.comments',
      'reader.drawing',
      'reader.bookmarks',
      'reader.search',
      'reader.contents',
      'reader.display',
    ],
    outro: { id: 'reader', title: 'End of ‘The reader’', body: OUTRO_BODY },
  },
  {
    id: 'reader-view',
    title: 'Immersive Reader',
    description: 'Reading, listening and translating, a page at a time.',
    pieces: [
      { piece: 'readerView.open', steps: ['button', 'pages', 'toolbar'] },
      'readerView.readAloud',
      'readerView.translate',
      'readerView.grammar',
      'readerView.display',
      'readerView.ownText',
      { piece: 'readerView.open', steps: ['close'] },
    ],
    outro: { id: 'reader-view', title: 'End of ‘Immersive Reader’', body: OUTRO_BODY },
  },
];

export const PAGE_TOURS = [
  { area: 'readerView', run: 'reader-view', label: 'Tour of Immersive Reader', bottom: 88 },
  { area: 'reader', run: 'reader', label: 'Tour of the reader', bottom: 88 },
  { area: 'library', run: 'library', label: 'Tour of My clouds' },
] as const;
