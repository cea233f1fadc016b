import type { ReaderViewTourActions } from '../readerView/tourHost';
import type { ReaderStepApi, ReaderTourContext, ReaderTourPiece, ReaderTourStep } from './readerTourTypes';

export const READER_TOUR_AREA = 'reader';

/** What the reader's steps may open; registered while a book with a known file is open. */
export interface ReaderTourActions {
  showToolbars(): Promise<void> | void;
  openReaderView(): void;
  closeReaderView(): void;
  openSheet(sheet: 'notebook' | 'bookmarks'): void;
  closeSheets(): void;
  startDrawing(): void;
  stopDrawing(): void;
  openNoteCard(noteId: string): void;
  openNoteComments(noteId: string): void;
  openPageComments(pages?: readonly number[]): void;
  closeComments(): void;
  beginPractice(): void;
  claimPracticeNote(noteId?: string): boolean;
  isPracticeNote(noteId: string): boolean;
  stopPractice(): void;
  hasPracticeNote(): boolean;
  /** The newest note the practice under way has taken. */
  practiceNoteId(): string | undefined;
}

const reader = (api: ReaderStepApi) => api.hosts.area<ReaderTourActions>(READER_TOUR_AREA);

const isPdf = (c: ReaderTourContext) => c.book?.type === 'pdf';
const isStudent = (c: ReaderTourContext) => c.role === 'Student';
const onPhone = (c: ReaderTourContext) => c.width === 'phone';
const smaller = (c: ReaderTourContext) => c.width !== 'desktop';
const drawingAllowed = (c: ReaderTourContext) => isPdf(c) && c.book?.version === '3' && ['Drawing', 'Media', 'HTML', 'HTML_LEX'].some((module) => c.has(module));
const readerViewAllowed = (c: ReaderTourContext) => isPdf(c) && c.has('Immersive');

/** Buttons that live in More actions on a phone say so there. */
const inMoreActions = (text: string) => (c: ReaderTourContext) => (onPhone(c) ? `${text} On a phone, it’s in More actions (⋮).` : text);

/** On the pages: reader view, the sheets and drawing closed, the bars showing. */
async function onThePages(api: ReaderStepApi): Promise<void> {
  const host = reader(api);
  if (!host) return;
  host.closeReaderView();
  host.closeSheets();
  host.stopDrawing();
  await host.showToolbars();
}

/** Polls until the check holds, every 100 ms, for at most `ms`. */
export async function waitUntil(check: () => boolean, ms = 2000): Promise<boolean> {
  const until = Date.now() + ms;
  for (;;) {
    if (check()) return true;
    if (Date.now() >= until) return false;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const onScreen = (element: Element) => {
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && box.bottom > 0 && box.top < window.innerHeight && box.right > 0 && box.left < window.innerWidth;
};

function visibleShare(element: Element): number {
  const box = element.getBoundingClientRect();
  const width = Math.max(0, Math.min(box.right, window.innerWidth) - Math.max(box.left, 0));
  const height = Math.max(0, Math.min(box.bottom, window.innerHeight) - Math.max(box.top, 0));
  return width * height;
}

/**
 * Selects the first few words on the page most on screen, then lets a mouse pointer-up go from
 * them, as a person selecting would, so the note card opens. Nothing is saved until a colour is
 * picked. Tries 30 times, 100 ms apart, while the text layer draws.
 */
export async function selectSomeWords(): Promise<boolean> {
  for (let attempt = 0; attempt < 30; attempt += 1) {
    const pages = [...document.querySelectorAll('[data-tour~="reader.page"]')]
      .filter((page) => page.querySelector('.textLayer span'))
      .sort((a, b) => visibleShare(b) - visibleShare(a));
    const span = pages[0] && [...pages[0].querySelectorAll<HTMLElement>('.textLayer span')].find((item) => onScreen(item) && item.textContent?.trim());
    const text = span?.firstChild;
    if (span && text && text.nodeType === Node.TEXT_NODE) {
      const content = text.textContent ?? '';
      const start = content.search(/\S/);
      const words = content.slice(start).match(/^(\S+\s*){1,4}/)?.[0].trimEnd() ?? '';
      const range = document.createRange();
      range.setStart(text, start);
      range.setEnd(text, start + words.length);
      const selection = window.getSelection();
      selection?.removeAllRanges();
      selection?.addRange(range);
      const box = range.getBoundingClientRect();
      span.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, pointerType: 'mouse', clientX: box.right, clientY: box.bottom }));
      span.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, clientX: box.right, clientY: box.bottom }));
      return true;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

const cardOpen = () => !!document.querySelector('[data-tour~="reader.annotationCard"]');

/** Puts the note card away: a press on the page's body, and the selection cleared. */
function putCardAway(): void {
  if (!cardOpen()) return;
  document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, pointerType: 'mouse' }));
  window.getSelection()?.removeAllRanges();
}

/** Watches the page's elements and the note and comment ids they carry. */
function watchPage(check: () => void): () => void {
  const observer = new MutationObserver(check);
  observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-note-id', 'data-comment-id'] });
  return () => observer.disconnect();
}

const noteCardStep = (id: string, body: string): ReaderTourStep => ({
  id,
  title: 'Highlights and notes',
  body,
  target: 'reader.annotationCard',
  fallbackTarget: 'reader.page',
  prepare: async (api) => {
    await onThePages(api);
    if (await selectSomeWords()) await waitUntil(cardOpen);
  },
  leave: putCardAway,
});

const copyLinkBody = (moved: boolean) => (c: ReaderTourContext) =>
  `${moved ? 'This has moved next to the page number. ' : ''}${
    isStudent(c) ? 'Copy a link to this page, so you can find your place again later.' : 'Copy a link to this page, to add to a lesson plan or share with your class.'
  }`;

const sheetStep = (id: string, sheet: 'notebook' | 'bookmarks', target: string, title: string, body: string): ReaderTourStep => ({
  id,
  title,
  body,
  target,
  prepare: (api) => reader(api)?.openSheet(sheet),
  leave: (api) => reader(api)?.closeSheets(),
});

const shownCard = () => document.querySelector<HTMLElement>('[data-tour~="reader.annotationCard"]');

/**
 * Stands the note card on the practice note again when it is not open (Back onto a card step),
 * and presses Edit so that its colours and note field show. `wait` gives a note still being
 * saved a moment to reach the store.
 */
async function reopenPracticeCard(api: ReaderStepApi, wait = 0): Promise<void> {
  const host = reader(api);
  if (!host || cardOpen()) return;
  if (wait) await waitUntil(() => !!host.practiceNoteId(), wait);
  const id = host.practiceNoteId();
  if (!id) return;
  host.openNoteCard(id);
  if (!(await waitUntil(() => shownCard()?.getAttribute('data-note-id') === id, 1000))) return;
  const card = shownCard();
  if (card && !card.querySelector('[data-tour~="reader.noteText"]')) {
    [...card.querySelectorAll('button')].find((button) => button.textContent?.trim() === 'Edit')?.click();
    await waitUntil(() => !!shownCard()?.querySelector('[data-tour~="reader.noteText"]'), 1000);
  }
}

/** The practice note whose comments the comment step shows. */
let commentingOn: string | undefined;

const tryNoteSteps: ReaderTourStep[] = [
  {
    id: 'select',
    title: 'Select some words',
    body: 'Select a few words on the page, or use the ones picked for you.',
    target: 'reader.page',
    interactive: true,
    skip: true,
    prepare: async (api) => {
      const host = reader(api);
      host?.beginPractice();
      host?.closeReaderView();
      host?.closeSheets();
      window.getSelection()?.removeAllRanges();
      await host?.showToolbars();
      await selectSomeWords();
    },
    advanceWhen: (next) => watchPage(() => cardOpen() && next()),
  },
  {
    id: 'colour',
    title: 'Pick a colour',
    body: 'Pick a colour to highlight the words. That makes your note.',
    target: 'reader.noteColours',
    interactive: true,
    skip: true,
    waitMs: 0,
    prepare: (api) => reopenPracticeCard(api),
    advanceWhen: (next, api) => {
      const before = shownCard()?.getAttribute('data-note-id') ?? null;
      return watchPage(() => {
        const id = shownCard()?.getAttribute('data-note-id');
        if (id && id !== before && reader(api)?.claimPracticeNote(id)) next();
      });
    },
  },
  {
    id: 'note',
    title: 'Write a note',
    body: 'Type a note about the words. Press Enter to save it.',
    target: 'reader.noteText',
    interactive: true,
    waitMs: 0,
    prepare: (api) => reopenPracticeCard(api),
    advanceWhen: (next) => watchPage(() => !cardOpen() && next()),
    leave: async (api) => {
      putCardAway();
      await waitUntil(() => !cardOpen(), 1000);
      // A note typed without a colour is made as the card goes: it is taken once the store holds it.
      const host = reader(api);
      if (host) await waitUntil(() => host.claimPracticeNote(), 2000);
    },
  },
  {
    id: 'share',
    title: 'Who sees it',
    body: (c) =>
      isStudent(c)
        ? 'Choose who sees your note: only you, your teachers, or your cloud. Sharing with the cloud needs your teacher’s approval. This practice note stays private.'
        : 'Choose who sees your note: only you, the cloud’s teachers, or the whole cloud. This practice note stays private.',
    target: 'reader.noteAudience',
    prepare: (api) => reopenPracticeCard(api, 2000),
    leave: putCardAway,
  },
  {
    id: 'comment',
    title: 'Comments',
    body: 'Write a comment under your note. Others who can see the note can reply.',
    target: 'reader.commentBox',
    interactive: true,
    skip: true,
    // Only the box under the practice note, in its page's strip.
    accept: (element) => !!commentingOn && element.getAttribute('data-comment-on') === commentingOn && !!element.closest('[data-tour~="reader.pageThread"]'),
    prepare: async (api) => {
      commentingOn = undefined;
      const host = reader(api);
      if (!host || !(await waitUntil(() => host.hasPracticeNote(), 2000))) {
        host?.stopPractice();
        throw new Error('No practice note to comment on');
      }
      putCardAway();
      commentingOn = host.practiceNoteId();
      if (commentingOn) host.openNoteComments(commentingOn);
    },
    advanceWhen: (next) => {
      let timer: ReturnType<typeof setTimeout> | undefined;
      const on = commentingOn;
      const stop = watchPage(() => {
        if (!timer && on && document.querySelector(`[data-comment-id][data-comment-on="${CSS.escape(on)}"]`)) timer = setTimeout(next, 1500);
      });
      return () => {
        stop();
        clearTimeout(timer);
      };
    },
    leave: (api) => {
      reader(api)?.closeComments();
      reader(api)?.stopPractice();
    },
  },
  {
    id: 'done',
    title: 'Saved as you go',
    body: 'Notes save as you go. When the tour ends, you can keep your practice note or delete it.',
    ifMissing: 'centre',
    when: () => true,
    prepare: (api) => {
      if (!reader(api)?.hasPracticeNote()) throw new Error('No practice note');
    },
  },
];

/** The reader's pieces, in the order the list shows them. */
export const readerTourPieces: ReaderTourPiece[] = [
  {
    id: 'reader.whatsNew',
    area: 'reader',
    version: 1,
    title: 'What’s new in the reader',
    unlisted: true,
    when: isPdf,
    steps: [
      noteCardStep('notes', 'Select words on the page to highlight them and add a note. The card that opens is new: colours, your note and who sees it, all in one place.'),
      {
        id: 'comments',
        title: 'Comments on a page',
        body: 'Notes on a page and their comments now open in a strip beside the page.',
        target: 'reader.pageThread',
        fallbackTarget: 'reader.pageNotes',
        prepare: (api) => reader(api)?.openPageComments(),
        leave: (api) => reader(api)?.closeComments(),
      },
      { id: 'notebook', title: 'The notebook', body: inMoreActions('All your notes in this book are in the notebook.'), target: 'reader.notebookButton', fallbackTarget: 'reader.moreActions' },
      { id: 'draw', title: 'Drawing', body: 'Draw on the page with a pen, shapes and text.', target: 'reader.draw', when: drawingAllowed },
      { id: 'link', title: 'Copy link', body: copyLinkBody(true), target: 'reader.copyLink' },
    ],
  },
  {
    id: 'reader.basics',
    area: 'reader',
    version: 1,
    title: 'Getting around',
    when: isPdf,
    steps: [
      {
        id: 'bars',
        title: 'The top bar',
        body: (c) => `The book’s title and its actions are up here.${smaller(c) ? ' On smaller screens the bars hide while you read; tap the page to show them.' : ''}`,
        target: 'reader.topBar',
        prepare: onThePages,
      },
      { id: 'back', title: 'Back to your clouds', body: 'Select the arrow to go back to your clouds.', target: 'reader.back', prepare: onThePages },
      { id: 'pages', title: 'Turning pages', body: 'Go to the previous or next page, or pick a page by its number.', target: 'reader.pageNavigation', prepare: onThePages },
      { id: 'link', title: 'Copy link', body: copyLinkBody(false), target: 'reader.copyLink', prepare: onThePages },
    ],
  },
  {
    id: 'reader.highlights',
    area: 'reader',
    version: 1,
    title: 'Highlights and notes',
    when: isPdf,
    steps: [
      {
        id: 'select',
        title: 'Select some words',
        body: 'Select words on the page to highlight them or add a note.',
        target: 'reader.page',
        interactive: true,
        skip: true,
        prepare: async (api) => {
          await onThePages(api);
          await selectSomeWords();
        },
        advanceWhen: (next) => watchPage(() => cardOpen() && next()),
      },
      { id: 'card', title: 'The note card', body: 'Pick a colour to highlight, write a note, and choose who sees it.', target: 'reader.annotationCard', waitMs: 0, leave: putCardAway },
    ],
  },
  {
    id: 'reader.notesIntro',
    area: 'reader',
    version: 1,
    title: 'Highlights and notes',
    unlisted: true,
    when: isPdf,
    steps: [noteCardStep('notes', 'Select words on the page to highlight them and add a note.')],
  },
  { id: 'reader.tryNote', area: 'reader', version: 1, title: 'Add a note', when: isPdf, steps: tryNoteSteps },
  {
    id: 'reader.notebook',
    area: 'reader',
    version: 1,
    title: 'The notebook',
    when: isPdf,
    steps: [
      { id: 'button', title: 'The notebook', body: inMoreActions('Open the notebook to see every note in this book.'), target: 'reader.notebookButton', fallbackTarget: 'reader.moreActions', prepare: onThePages },
      sheetStep('sheet', 'notebook', 'reader.notebook', 'Your notes', 'Your notes and the ones shared with you, page by page. Select one to go to it.'),
    ],
  },
  {
    id: 'reader.comments',
    area: 'reader',
    version: 1,
    title: 'Comments on a page',
    when: isPdf,
    steps: [
      {
        id: 'pips',
        title: 'Comments on a page',
        body: 'The notes on a page and their comments open in a strip beside it.',
        target: 'reader.pageThread',
        fallbackTarget: 'reader.pageNotes',
        prepare: (api) => reader(api)?.openPageComments(),
        leave: (api) => reader(api)?.closeComments(),
      },
    ],
  },
  {
    id: 'reader.drawing',
    area: 'reader',
    version: 1,
    title: 'Drawing',
    when: drawingAllowed,
    steps: [
      { id: 'button', title: 'Drawing', body: 'Draw on the page with a pen, shapes and text.', target: 'reader.draw', prepare: onThePages },
      {
        id: 'palette',
        title: 'Pens and shapes',
        body: 'Pick a pen, a colour or a shape, then draw on the page.',
        target: 'reader.drawingPalette',
        prepare: (api) => reader(api)?.startDrawing(),
        leave: (api) => reader(api)?.stopDrawing(),
      },
    ],
  },
  {
    id: 'reader.bookmarks',
    area: 'reader',
    version: 1,
    title: 'Bookmarks',
    when: isPdf,
    steps: [
      { id: 'button', title: 'Bookmarks', body: inMoreActions('Bookmark a page to come back to it.'), target: 'reader.bookmarksButton', fallbackTarget: 'reader.moreActions', prepare: onThePages },
      sheetStep('sheet', 'bookmarks', 'reader.bookmarks', 'Your bookmarks', 'Your bookmarks in this book. Select one to go to its page.'),
    ],
  },
  {
    id: 'reader.search',
    area: 'reader',
    version: 1,
    title: 'Search the book',
    when: isPdf,
    steps: [{ id: 'button', title: 'Search the book', body: inMoreActions('Find a word or a phrase anywhere in the book.'), target: 'reader.searchButton', fallbackTarget: 'reader.moreActions', prepare: onThePages }],
  },
  {
    id: 'reader.contents',
    area: 'reader',
    version: 1,
    title: 'Contents',
    when: (c) => isPdf(c) && !!c.book?.hasOutline,
    steps: [{ id: 'button', title: 'Contents', body: 'Jump to a chapter or a section from the table of contents.', target: 'reader.contentsButton', prepare: onThePages }],
  },
  {
    id: 'reader.display',
    area: 'reader',
    version: 1,
    title: 'Display settings',
    when: isPdf,
    steps: [
      { id: 'zoom', title: 'Zoom', body: 'Make the page bigger or smaller.', target: 'reader.zoom', when: (c) => !onPhone(c), prepare: onThePages },
      { id: 'settings', title: 'Display settings', body: 'Show one page or two, and choose how pages turn.', target: 'reader.settingsButton', prepare: onThePages },
    ],
  },
];

const readerView = (api: ReaderStepApi) => api.hosts.area<ReaderViewTourActions>('readerView');

/** Opens reader view and waits for it to be ready for the step. */
async function inReaderView(api: ReaderStepApi): Promise<void> {
  const host = reader(api);
  host?.closeSheets();
  host?.openReaderView();
  const opened = await api.hosts.waitFor<ReaderViewTourActions>('readerView');
  if (!opened) throw new Error('Reader view did not open');
  opened.closePanels();
}

const panelStep = (id: string, panel: 'translate' | 'grammar' | 'display', target: string, panelTarget: string, title: string, body: string, panelBody: string): ReaderTourStep[] => [
  { id, title, body, target, prepare: inReaderView },
  {
    id: `${id}Panel`,
    title,
    body: panelBody,
    target: panelTarget,
    prepare: async (api) => {
      await inReaderView(api);
      readerView(api)?.openPanel(panel);
    },
    leave: (api) => readerView(api)?.closePanels(),
  },
];

const readerViewPiece = (piece: Omit<ReaderTourPiece, 'area' | 'host' | 'version'>, gate?: (c: ReaderTourContext) => boolean): ReaderTourPiece => ({
  ...piece,
  area: 'readerView',
  host: 'reader',
  version: 1,
  when: (c) => readerViewAllowed(c) && (!gate || gate(c)),
});

const readerViewButton: ReaderTourStep = {
  id: 'button',
  title: 'Immersive Reader',
  body: inMoreActions('Open Immersive Reader to read the page as plain text: bigger, clearer, read aloud or translated.'),
  target: 'reader.readerViewButton',
  fallbackTarget: 'reader.moreActions',
  prepare: async (api) => {
    reader(api)?.closeReaderView();
    await reader(api)?.showToolbars();
  },
};

/** Reader view's pieces, hosted by the reader, in the order the list shows them. */
export const readerViewTourPieces: ReaderTourPiece[] = [
  readerViewPiece({
    id: 'readerView.whatsNew',
    title: 'The new Immersive Reader',
    unlisted: true,
    steps: [{ ...readerViewButton, when: (c) => !(c.book?.readerViewOpen && smaller(c)) }],
  }),
  readerViewPiece({
    id: 'readerView.open',
    title: 'What Immersive Reader is',
    steps: [
      readerViewButton,
      { id: 'pages', title: 'A page at a time', body: 'Immersive Reader shows the page you are on. Turn pages here as usual.', target: 'reader.pageNavigation', prepare: inReaderView },
      { id: 'toolbar', title: 'Its tools', body: 'Read aloud, translate, find parts of speech and change how the text looks.', target: 'readerView.toolbar', prepare: inReaderView },
      { id: 'close', title: 'Back to the page', body: 'Close Immersive Reader to go back to the page.', target: 'readerView.close', prepare: inReaderView },
    ],
  }),
  readerViewPiece(
    {
      id: 'readerView.readAloud',
      title: 'Read aloud',
      steps: [
        { id: 'read', title: 'Read aloud', body: 'Listen to the page, with each word lit up as it is read.', target: 'readerView.readAloud', prepare: inReaderView },
        {
          id: 'bar',
          title: 'Playing',
          body: 'Play, pause and change the speed and the voice here.',
          target: 'readerView.readAloudBar',
          prepare: async (api) => {
            await inReaderView(api);
            readerView(api)?.showReadAloudBar();
          },
          leave: (api) => readerView(api)?.hideReadAloudBar(),
        },
      ],
    },
    (c) => c.has('TTS'),
  ),
  readerViewPiece({
    id: 'readerView.translate',
    title: 'Translate',
    steps: panelStep('translate', 'translate', 'readerView.translate', 'readerView.translatePanel', 'Translate', 'Read the page in another language.', 'Pick a language, and the page is shown in it.'),
  }),
  readerViewPiece({
    id: 'readerView.grammar',
    title: 'Parts of speech',
    steps: panelStep('grammar', 'grammar', 'readerView.grammar', 'readerView.grammarPanel', 'Parts of speech', 'Colour the nouns, verbs and adjectives on the page.', 'Turn on the parts of speech to colour, and show their labels.'),
  }),
  readerViewPiece({
    id: 'readerView.display',
    title: 'Text and colours',
    steps: panelStep('display', 'display', 'readerView.display', 'readerView.displayPanel', 'Text and colours', 'Change the text size, the spacing, the font and the colours.', 'Changes show on the page straight away.'),
  }),
  readerViewPiece({
    id: 'readerView.ownText',
    title: 'Your own text',
    steps: [
      { id: 'tab', title: 'Your own text', body: 'Paste or type any text to read it here with the same tools.', target: 'readerView.ownTextTab', prepare: inReaderView },
      {
        id: 'write',
        title: 'Your own text',
        body: 'Write or paste the text, then read it, listen to it or translate it.',
        target: 'readerView.ownText',
        prepare: async (api) => {
          await inReaderView(api);
          readerView(api)?.openOwnText();
        },
        leave: (api) => readerView(api)?.closeOwnText(),
      },
    ],
  }),
];
