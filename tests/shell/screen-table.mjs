// The screens of the screen suite (screens.test.mjs): one entry per screen, each with the setup
// that brings the program there. A new screen is one more entry here; its baselines come from
// "make update-screens", looked at before they are committed.
//
// An entry:
// - `name`: the capture's file name, followed by the width ("home-800.png").
// - `session`: "signed-out" (a program whose sign-in page never answers), "update-offered" (the
//   same, with a newer version on the update endpoint), "signed-in" (the demo student, signed in
//   through the stand-in browser), "teacher" (the demo teacher, the same way), "teacher-review"
//   (the demo teacher, with a student's note waiting for review), "selection" (the demo student,
//   with the selection practice books), "epub-books" (the demo student, with the platform's
//   EPUB test books in Year 9 English), "page-items" (the demo student, with items of every kind
//   on page 2 of the demo PDF) or "drawing" (the demo student, whose reading state of the demo PDF
//   allows drawing); the kinds are the runner's SESSIONS.
// - `widths`: the window widths it is captured at; all of WIDTHS unless told.
// - `areas`: the parts that must lie inside the window, {selector, axis}; axis "both" for bars,
//   dialogs, sheets and pop-overs, "x" for a page that scrolls downwards.
// - `setup(screen)`: brings the program from wherever the previous screen left it to this one;
//   `screen` holds the WebDriver `driver`, the `width` and the shared steps below.
// - `leave(screen)`: undoes what the setup opened (a dialog, a sheet), if the next screen would
//   not want it.
// - `check(screen)`: further findings of this screen, each a sentence.
// Screens run in the order of this table, each at every width before the next.

import { By, Key } from 'selenium-webdriver';
import { cardShown, CARD, clickBox, customSelection, drawnHighlight, epubMouseSelect, epubTextBox, mouseSelect, penLongPress, scrollToText, textBox } from './support/highlights.mjs';
import { centreCell, textLayerOf } from './support/pdf-grid.mjs';
import { barsShown, clickAt, openReader, press, pressInView, tapPage, waitForBars, waitForHome } from './support/reader.mjs';
import { AREAS } from './support/screen-checks.mjs';
import { importTypeScript } from './support/typescript.mjs';

const {
  DEMO_ASSESSMENT_IDS,
  DEMO_BOOK_IDS,
  DEMO_CLOUD_IDS,
  DEMO_STUDENT_ID,
  ENGLISH_PENDING_NOTE_ID,
  EPUB_BOOK_IDS,
  EXTRA_STUDENT_IDS,
  FORM_ASSESSMENT_IDS,
  FORM_ATTEMPT_IDS,
  SELECTION_BOOK_IDS,
  SELECTION_EPUB_NOTE_ID,
  SELECTION_NOTE_ID,
  TWO_CLOUD_NOTE_ID,
  TYPES_ATTEMPT_IDS,
  PAGE_ITEM_IDS,
  REPORT_ASSESSMENT_ID,
  REPORT_ATTEMPT_IDS,
  PAGE_ITEMS_PAGE,
} = await importTypeScript('tests/platform/src/seed/demo-school.ts');

export const WIDTHS = [800, 1100, 1400];
/**
 * The window's height at each width: the program's own default window, two larger ones, and a
 * window on half of a small screen, where the annotation card becomes a sheet.
 */
export const HEIGHTS = { 600: 600, 800: 600, 1100: 760, 1400: 900 };

/** Where the pinned bars start: narrower windows show them only after a tap on the page. */
const PINNED_FROM = 1028;

const BARS = [AREAS.topBar, AREAS.bottomBar];
const { dialog: DIALOG, popover: POPOVER, sheet: SHEET } = AREAS;

/** Waits for the tour card titled `title`, and for it and the cut-out to settle. */
async function tourCardShown(driver, title) {
  await driver.wait(
    async () => (await driver.executeScript(() => document.querySelector('[data-tour-ui="card"] h2')?.textContent ?? '')).endsWith(title),
    15_000,
    'the tour card did not show',
  );
  // The card and the cut-out have settled once the card keeps its place for a moment.
  await driver.sleep(400);
}
const ANNOTATION_CARD = { selector: CARD, axis: 'both' };

const readerPath = `/read/${DEMO_CLOUD_IDS.readingClub}/${DEMO_BOOK_IDS.demoPdf}`;
/** The long EPUB: a full page of prose, and contents with a chapter's part nested under it. */
const epubPath = `/read/${DEMO_CLOUD_IDS.english}/${EPUB_BOOK_IDS.long}`;

const path = (driver) => driver.executeScript('return location.pathname');

/** Goes to an address inside the program the way its router follows a link. */
function go(driver, to) {
  return driver.executeScript((address) => {
    window.history.pushState({}, '', address);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, to);
}

/** Goes to an address unless the program is there already, and waits for what shows it. */
async function showAt(driver, to, readySelector) {
  if ((await path(driver)) !== to) await go(driver, to);
  await shown(driver, readySelector);
}

async function showHome({ driver }) {
  if ((await path(driver)) !== '/') await go(driver, '/');
  await waitForHome(driver, 45_000);
  await driver.executeScript(() => document.getElementById('scroll-container')?.scrollTo(0, 0));
}

const ENGLISH_CARD = `[data-cloud-id="${DEMO_CLOUD_IDS.english}"]`;
const ASSESSMENT_BAR = { selector: '[role="toolbar"][aria-label="Assessment"]', axis: 'both' };
const assessmentBarButton = (driver, label) => driver.findElement(By.css(`[role="toolbar"][aria-label="Assessment"] button[aria-label="${label}"]`));

/** Scrolls the home page so that the element starts a little below the window's top. */
function scrollHomeTo(driver, selector) {
  return driver.executeScript((s) => {
    const container = document.getElementById('scroll-container');
    const target = document.querySelector(s);
    container.scrollTop += target.getBoundingClientRect().top - container.getBoundingClientRect().top - 16;
  }, selector);
}

/** The home page at the English card's Assessments section, once its four tiles have their status. */
async function showAssessments(screen) {
  const { driver } = screen;
  if ((await path(driver)) !== '/') await go(driver, '/');
  const tileNames = () =>
    driver.executeScript(
      (card) => [...document.querySelectorAll(`${card} [data-testid="assessment-tile"] > button`)].map((button) => button.getAttribute('aria-label')),
      ENGLISH_CARD,
    );
  await driver.wait(
    async () => {
      const names = await tileNames();
      return names.length === 4 && names.every((name) => !/Loading|unavailable/.test(name));
    },
    45_000,
    'the assessment tiles did not show their statuses',
  );
  await scrollHomeTo(driver, `${ENGLISH_CARD} [data-testid="card-assessments"]`);
}

/** The safety assessment's page, opened from its tile on the home page. */
async function showAssessmentPage(screen) {
  const { driver } = screen;
  const safety = DEMO_ASSESSMENT_IDS.safety;
  if ((await path(driver)) !== `/assessment/${safety}`) {
    await showAssessments(screen);
    await press(driver, await driver.findElement(By.css(`${ENGLISH_CARD} [data-assessment-id="${safety}"] > button`)));
  }
  await driver.wait(
    async () =>
      (await driver.executeScript(() => {
        const bar = document.querySelector('[role="toolbar"][aria-label="Assessment"]');
        const attempts = bar?.querySelector('button[aria-label="Attempts"]');
        // The bar has slid fully in, and the attempts that give it its actions are there.
        return !!attempts && bar.getBoundingClientRect().top >= 0;
      })) === true,
    20_000,
    'the assessment page did not open',
  );
}

/** The save status, which sticks to the top of the answering form's scroll area. */
const SAVE_STATUS = { selector: '[data-save-state]', axis: 'both' };

/** The food handling check's attempts page, with Sam's marked attempt and the draft after it. */
/** Sam's student report of the kitchen safety review, its attempts shown. */
const showReport = (driver) =>
  showAt(driver, `/assessment/${REPORT_ASSESSMENT_ID}/grade/preview/student-report/${DEMO_STUDENT_ID}`, '[data-testid="student-report"] [data-report-attempt]');

async function showAttemptSelection({ driver }) {
  const to = `/assessment/${FORM_ASSESSMENT_IDS.handling}`;
  if ((await path(driver)) !== to) await go(driver, to);
  await shown(driver, 'button[aria-label="Attempt 2 - Continue Attempt"]');
  await driver.executeScript(() => window.scrollTo(0, 0));
}

/** An attempt's answering form (or its handed-in view), filled and ready. */
async function showAttemptForm({ driver }, attemptId, ready = '[data-testid="assessment-form"][data-form-phase="ready"]') {
  const to = `/attempt/${attemptId}`;
  if ((await path(driver)) !== to) await go(driver, to);
  await shown(driver, ready);
}

/**
 * Scrolls the form so that the question starts 16 px below the save bar, again until three looks
 * a quarter of a second apart find nothing to move: what loads above the question can still push
 * it down after the first scroll, and a single still look can come just before that.
 */
async function scrollToQuestion(driver, id) {
  const place = (questionId) => {
    const target = document.querySelector(`[data-question-id="${questionId}"]`);
    let scroller = target.parentElement;
    while (scroller && scroller.scrollHeight <= scroller.clientHeight + 1) scroller = scroller.parentElement;
    const element = scroller ?? document.scrollingElement;
    const before = element.scrollTop;
    target.scrollIntoView({ block: 'start', behavior: 'instant' });
    const status = document.querySelector('[data-save-state]')?.closest('[data-save-bar]') ?? document.querySelector('[data-save-state]');
    const below = status ? status.getBoundingClientRect().bottom + 16 - target.getBoundingClientRect().top : 0;
    if (below > 0) element.scrollTo({ top: element.scrollTop - below, behavior: 'instant' });
    return Math.abs(element.scrollTop - before);
  };
  await driver.executeScript(place, id);
  for (let round = 0, still = 0; round < 16 && still < 3; round += 1) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    still = (await driver.executeScript(place, id)) < 1 ? still + 1 : 0;
  }
}

/** The demo book in the reader on its first page; opened only when it is not open already. */
async function showReader({ driver }) {
  if ((await path(driver)) !== readerPath) {
    await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 1);
    await driver.wait(async () => (await textLayerOf(driver, 1))?.includes('Quillmere Demo Reader'), 30_000, 'the book did not open');
  }
  await driver.wait(async () => (await centreCell(driver)) === 1, 10_000, 'the book is not on page 1');
}

/** Brings both bars out, or takes them in; only narrow windows can take them in. */
async function setBars(screen, out, page = 1) {
  const { driver, width } = screen;
  const want = out || width >= PINNED_FROM ? ['top', 'bottom'] : [];
  const wrong = async () => JSON.stringify(await barsShown(driver)) !== JSON.stringify(want);
  if (await wrong()) {
    await tapPage(driver, page);
    // The first tap after a selection went (or a highlight closed) leaves the bars as they are.
    const moved = await driver.wait(async () => !(await wrong()), 1_500).catch(() => false);
    if (!moved) await tapPage(driver, page);
  }
  await waitForBars(driver, want, `the bars at ${width} px`);
}

async function readerWithBars(screen) {
  await showReader(screen);
  await setBars(screen, true);
}

const topBarButton = (driver, label) => driver.findElement(By.css(`.top-toolbar [role="toolbar"] button[aria-label="${label}"]`));
const bottomBarButton = (driver, label) => driver.findElement(By.css(`.bottom-toolbar button[aria-label="${label}"]`));
const shown = (driver, selector) => driver.wait(async () => (await driver.findElements(By.css(selector)))[0], 10_000, `${selector} did not show`);
const gone = (driver, selector) =>
  driver.wait(async () => (await driver.executeScript((s) => document.querySelectorAll(s).length, selector)) === 0, 10_000, `${selector} stayed`);

/** Opens page 1 of the demo PDF, presses Draw in the top bar and picks a tool in the palette. */
async function startDrawing(screen, tool) {
  const { driver } = screen;
  await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, 1);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.length > 0, 30_000, 'page 1 did not show its text');
  await driver.wait(async () => (await centreCell(driver)) === 1, 10_000, 'the book is not on page 1');
  await setBars(screen, true, 1);
  await press(driver, await topBarButton(driver, 'Draw'));
  await shown(driver, '[data-drawing-palette]');
  await press(driver, await driver.findElement(By.css(`[data-drawing-palette] button[aria-label="${tool}"]`)));
}

/** A mouse drag over page 1 in `steps` moves, through `at(f)` (fractions of the page's width and of up to 700 px of its height). */
async function dragOnPage(driver, steps, at) {
  const box = await driver.executeScript(() => {
    const r = document.querySelector('[data-pagenumber="1"]').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: Math.min(r.height, 700) };
  });
  const point = (f) => {
    const [fx, fy] = at(f);
    return { x: Math.round(box.x + box.width * fx), y: Math.round(box.y + box.height * fy), origin: 'viewport' };
  };
  let actions = driver.actions().move(point(0)).press();
  for (let step = 1; step <= steps; step++) actions = actions.move({ ...point(step / steps), duration: 15 });
  await actions.release().perform();
}

const drawingSaved = (driver) =>
  driver.wait(async () => (await driver.executeScript(() => document.querySelector('[data-save-line]')?.textContent)) === 'Saved', 10_000, 'the drawing was not saved');

async function stopDrawing({ driver }) {
  await press(driver, await driver.findElement(By.css('[data-drawing-palette] button[aria-label="Done drawing (Esc)"]')));
  await gone(driver, '[data-drawing-palette]');
  await go(driver, '/');
}

/** The teacher's Add resource dialog, opened from the palette over page 1 of the demo PDF. */
async function openAddResource(screen) {
  await startDrawing(screen, 'Select and move items');
  await press(screen.driver, await screen.driver.findElement(By.css('[data-drawing-palette] button[aria-label="Add resource"]')));
  return screen;
}

async function leaveAddResource(screen) {
  await screen.driver.actions().sendKeys(Key.ESCAPE).perform();
  await gone(screen.driver, '[role="dialog"]');
  await stopDrawing(screen);
}

/** Brings up a screen with `show`, then opens a dialog with the button that `find` answers. */
async function openDialog(screen, show, find) {
  await show(screen);
  await press(screen.driver, await find(screen.driver));
  await shown(screen.driver, '[role="dialog"]');
}

async function closeDialog({ driver }) {
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await gone(driver, '[role="dialog"]');
}

async function openBookmarks(screen) {
  await readerWithBars(screen);
  await press(screen.driver, await topBarButton(screen.driver, 'Bookmarks'));
  await shown(screen.driver, '[data-qm-sidebar]');
}

const MEDIA_CARD = '[data-qm-sidebar] article[data-annotation-id]';

/** The annotation sheet of "Tuning Tone", a media book of Year 9 Science. */
async function openMediaSheet(screen) {
  const { driver } = screen;
  if ((await path(driver)) !== `/read/${DEMO_CLOUD_IDS.science}/${DEMO_BOOK_IDS.toneWav}`) {
    // From wherever the screens before left the program: a reader address is followed from home.
    await showHome(screen);
    await openReader(driver, DEMO_CLOUD_IDS.science, DEMO_BOOK_IDS.toneWav, 1);
  }
  if ((await driver.findElements(By.css('[data-qm-sidebar]'))).length === 0) {
    await press(driver, await driver.wait(async () => (await driver.findElements(By.css('.top-toolbar button[aria-label="Annotations"]')))[0], 30_000, 'the book has no Annotations button'));
    await shown(driver, '[data-qm-sidebar]');
  }
}

async function closeSheet({ driver }, title) {
  await press(driver, await driver.findElement(By.css(`[data-qm-sidebar] button[aria-label="Close ${title}"]`)));
  await gone(driver, '[data-qm-sidebar]');
}

/**
 * A check that the pages (`selector`) lie clear of both bars. Bars that come and go lie over the
 * PDF's pages, so it holds for the PDF only where the bars are pinned; the EPUB keeps their room
 * at every width.
 */
const clearOfBars =
  (selector, { pinnedOnly }) =>
  async ({ driver, width }) => {
    if (pinnedOnly && width < PINNED_FROM) return [];
    const { top, bottom, pages } = await driver.executeScript((s) => {
      const box = (selector) => document.querySelector(selector)?.getBoundingClientRect();
      return { top: box('.top-toolbar')?.bottom, bottom: box('.bottom-toolbar')?.top, pages: box(s) };
    }, selector);
    const findings = [];
    if (pages.top < top - 0.5) findings.push(`the pages start at ${pages.top} px, under the top bar that ends at ${top} px`);
    if (pages.bottom > bottom + 0.5) findings.push(`the pages end at ${pages.bottom} px, under the bottom bar that starts at ${bottom} px`);
    return findings;
  };

/** What the EPUB shows: its frame's text, the page the bar counts and whether it is laid out for this window. */
const epubState = (driver) =>
  driver.executeScript(() => {
    const container = document.querySelector('.epub-container');
    const frame = container?.querySelector('iframe');
    return {
      text: frame?.contentDocument?.body?.innerText ?? '',
      fonts: frame?.contentDocument?.fonts?.status,
      page: document.querySelector('[data-testid="page-count"]')?.textContent?.trim(),
      // After a resize the pages are laid out again once the window has kept its size a moment.
      fits: !!container && Math.abs(container.getBoundingClientRect().width - document.querySelector('[data-testid="epub-viewer"]').getBoundingClientRect().width) < 1,
    };
  });

const EPUB_TAP_HEIGHTS = [0.45, 0.55];
let epubTaps = 0;

/** The long EPUB in the reader on its first page, laid out for the window, its fonts loaded, the bars out. */
async function showEpub(screen) {
  const { driver, width } = screen;
  if ((await path(driver)) !== epubPath) {
    await waitForHome(driver, 45_000);
    await go(driver, `${epubPath}?p=1`);
  }
  let state;
  const waitFor = (ready, why) =>
    driver
      .wait(async () => ready((state = await epubState(driver))), 60_000)
      .catch(() => {
        throw new Error(`${why}: ${JSON.stringify(state)}`);
      });
  await waitFor((s) => s.text.startsWith('Chapter 1\n') && s.fonts === 'loaded' && s.fits, 'the EPUB is not on its first page');
  // A tap in the middle of the page brings the bars out where they are not pinned; taps in a row
  // land at different heights, since two on one spot would be a double click.
  if (JSON.stringify(await barsShown(driver)) !== JSON.stringify(['top', 'bottom'])) {
    const spot = await driver.executeScript((down) => {
      const box = document.querySelector('[data-testid="epub-viewer"]').getBoundingClientRect();
      return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height * down) };
    }, EPUB_TAP_HEIGHTS[epubTaps++ % EPUB_TAP_HEIGHTS.length]);
    await clickAt(driver, spot);
  }
  await waitForBars(driver, ['top', 'bottom'], `the bars at ${width} px`);
  await waitFor((s) => /^\(1 (of|\/)/.test(s.page ?? ''), 'the bar does not count the first page');
}

const readerView = '[data-testid="reader-view"]';
const readerViewButton = (driver, label) => driver.findElement(By.css(`${readerView} [role="toolbar"] button[aria-label="${label}"]`));
const readerViewLabel = (driver) => driver.executeScript((s) => document.querySelector(`${s} [role="region"][aria-label^="Page "]`)?.getAttribute('aria-label'), readerView);

/** Reader view over the demo book, on its third page ("Chapter 1: Plants", labelled 1). */
async function showReaderView(screen) {
  const { driver } = screen;
  if ((await driver.findElements(By.css(readerView))).length === 0) {
    await readerWithBars(screen);
    await press(driver, await topBarButton(driver, 'Immersive Reader'));
    await shown(driver, `${readerView} [role="region"][aria-label^="Page "] [data-block]`);
  }
  for (let turns = 0; (await readerViewLabel(driver)) !== 'Page 1 of 6'; turns++) {
    if (turns > 6) throw new Error(`reader view did not reach page 1: it shows ${await readerViewLabel(driver)}`);
    const back = ['Page 2 of 6', 'Page 3 of 6', 'Page 4 of 6'].includes(await readerViewLabel(driver));
    await driver.executeScript((s) => document.querySelector(`${s} [role="region"][aria-label^="Page "]`).focus(), readerView);
    await driver.actions().sendKeys(back ? Key.ARROW_LEFT : Key.ARROW_RIGHT).perform();
    await driver.wait(async () => (await driver.findElements(By.css(`${readerView} [data-block]`))).length > 0, 10_000, 'the page did not come');
  }
  await driver.wait(
    async () => (await driver.executeScript((s) => document.querySelector(s)?.innerText ?? '', readerView)).includes('photosynthesis'),
    10_000,
    'reader view does not show the page',
  );
  // The keys above would leave the keyboard's focus frame round the text; the screens show it
  // as a reader with the pointer sees it.
  await driver.executeScript((s) => {
    const region = document.querySelector(`${s} [role="region"][aria-label^="Page "]`);
    if (document.activeElement !== region) return;
    region.blur();
    region.focus({ preventScroll: true, focusVisible: false });
  }, readerView);
}

/** Opens a panel of reader view's toolbar. */
async function openReaderViewPanel(screen, label) {
  await showReaderView(screen);
  const { driver } = screen;
  await pressWhenStill(driver, await readerViewButton(driver, label), label);
  await shown(driver, `[data-radix-popper-content-wrapper] [aria-label="${label}"]`);
}

/**
 * A window just resized lays reader view out again for a moment (its toolbar moves clear of the
 * bars and the scroll bar); a button is pressed once it has stood still for a few frames.
 */
async function pressWhenStill(driver, trigger, label) {
  let last;
  await driver.wait(async () => {
    const box = await driver.executeScript(
      (t) => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(JSON.stringify(t.getBoundingClientRect()))))),
      trigger,
    );
    const still = box === last;
    last = box;
    return still;
  }, 5_000, `the ${label} button kept moving`);
  await press(driver, trigger);
}

async function closePopover({ driver }) {
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await gone(driver, '[data-radix-popper-content-wrapper]');
}

async function closePanel({ driver }) {
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await gone(driver, '[data-radix-popper-content-wrapper]');
}

/** Picks a language from the Translate panel's list, which closes the panel's list for the text. */
async function translateInto(screen, language) {
  const { driver } = screen;
  await openReaderViewPanel(screen, 'Translate');
  const option = await driver.wait(
    async () => (await driver.findElements(By.xpath(`//*[@role="listbox"][@aria-label="Languages"]//*[@role="option"][contains(., "${language}")]`)))[0],
    10_000,
    'the languages did not come',
  );
  await press(driver, option);
  await closePanel(screen);
}

/**
 * Read aloud's bar, paused at the page's first word: reading starts, pauses, and goes back two
 * sentences, which from anywhere in the first two lands on the first.
 */
async function showReadAloud(screen) {
  await showReaderView(screen);
  const { driver } = screen;
  const start = await driver.wait(async () => {
    const found = await readerViewButton(driver, 'Read aloud');
    return (await found.isEnabled()) ? found : undefined;
  }, 15_000, 'read aloud never became available');
  await pressWhenStill(driver, start, 'Read aloud');
  await press(driver, await driver.wait(async () => (await driver.findElements(By.css(`${readerView} [data-read-aloud-bar] button[aria-label="Pause"]`)))[0], 10_000, 'no bar'));
  for (let i = 0; i < 2; i++) await press(driver, await readerViewButton(driver, 'Back a sentence'));
  await driver.wait(
    async () => (await driver.executeScript(() => [...(CSS.highlights.get('qm-read-word') ?? [])][0]?.toString())) === 'Chapter',
    5_000,
    'the first word is not highlighted',
  );
}

async function stopReadAloud({ driver }) {
  const stop = await driver.findElements(By.css(`${readerView} button[aria-label="Stop reading aloud"]`));
  if (stop.length > 0) await press(driver, stop[0]);
  await gone(driver, '[data-read-aloud-bar]');
}

/** Shows the page untranslated again, if it was translated. */
async function showOriginal({ driver }) {
  const original = await driver.findElements(By.xpath(`//*[@data-testid="reader-view"]//button[normalize-space()="Show the original"]`));
  if (original.length > 0) await press(driver, original[0]);
}

/** Sets a switch of an open panel by its label's first line. */
async function setPanelSwitch({ driver }, label, on) {
  const control = await driver.executeScript((text) => {
    const row = [...document.querySelectorAll('[data-radix-popper-content-wrapper] label')].find((l) => l.firstElementChild?.textContent === text);
    return row ? document.getElementById(row.htmlFor) : null;
  }, label);
  if (!control) throw new Error(`no switch "${label}" in the panel`);
  if (((await control.getAttribute('aria-checked')) === 'true') !== on) await press(driver, control);
  await driver.wait(async () => ((await control.getAttribute('aria-checked')) === 'true') === on, 5_000, `"${label}" did not turn ${on ? 'on' : 'off'}`);
}

/** The upload wizard on the Science card, unless the screen before left it open. */
async function openWizard(screen) {
  if ((await screen.driver.findElements(By.css('[role="dialog"] [aria-label="Steps"]'))).length > 0) return;
  await showHome(screen);
  await pressInView(screen.driver, await screen.driver.findElement(By.xpath(`//*[@data-cloud-id="${DEMO_CLOUD_IDS.science}"]//button[normalize-space()="Add content"]`)));
  await shown(screen.driver, '[role="dialog"] [aria-label="Steps"]');
}

/**
 * A book open at a page whose text layer holds `text`, with that text in the middle of the window;
 * opened only when it is not open already. Narrow windows take the bars in, as a reader who
 * selects text has them.
 */
async function showPage(screen, cloud, book, page, text) {
  const { driver } = screen;
  if ((await path(driver)) !== `/read/${cloud}/${book}`) {
    await go(driver, `/read/${cloud}/${book}?p=${page}`);
  }
  await driver.wait(async () => (await textLayerOf(driver, page))?.includes(text), 30_000, `page ${page} did not show "${text}"`);
  await driver.wait(async () => (await centreCell(driver)) === page, 10_000, `the book is not on page ${page}`);
  // The toolbars' tap compares each click's selection with the last click's: bringing the bars
  // out and in again leaves that at no selection, so the next drag across words never counts as
  // a tap even when the previous screen selected the same words.
  if (screen.width < PINNED_FROM) await setBars(screen, true, page);
  await setBars(screen, false, page);
  await scrollToText(driver, page, text);
}

/**
 * Page 3 of the demo book, with the words the highlight screens select; the teacher's shared
 * note lies on the heading above them.
 */
const HIGHLIGHTED_WORD = 'light into sugar';
const showHighlightPage = (screen) => showPage(screen, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 3, 'photosynthesis');

/** The id of a highlight drawn over the middle of a word of a page, if there is one. */
async function highlightOver(driver, page, word) {
  const box = await textBox(driver, page, word);
  return driver.executeScript(
    (p, x, y) =>
      [...document.querySelectorAll(`[data-pagenumber="${p}"] .qm-pdf-highlight`)].find((h) => {
        const drawn = h.getBoundingClientRect();
        return drawn.left <= x && x <= drawn.right && drawn.top <= y && y <= drawn.bottom;
      })?.dataset.annotationId ?? null,
    page,
    box.left + box.width / 2,
    box.top + box.height / 2,
  );
}

/**
 * Leaves the annotation card with Escape, as a reader does, and waits until it has gone and the
 * reader has published the emptied selection (it settles selection changes for a moment): the
 * toolbars' tap compares each click's selection with the one before.
 */
/** A page of the selection practice EPUB, from its opening, with `text` on screen and at rest. */
async function showEpubPage({ driver }, page, text) {
  await go(driver, '/');
  await waitForHome(driver, 45_000);
  await go(driver, `/read/${DEMO_CLOUD_IDS.english}/${SELECTION_BOOK_IDS.epub}?p=${page}`);
  let last = '';
  await driver.wait(
    async () => {
      const now = JSON.stringify(await epubTextBox(driver, text));
      const still = now !== 'null' && now === last;
      last = now;
      if (!still) await new Promise((r) => setTimeout(r, 400));
      return still;
    },
    45_000,
    `the EPUB's page ${page} did not show "${text}" at rest`,
  );
}

/** The id of the student's note on the highlight screens' words, made with the mouse if it is not there yet. */
async function noteOnHighlightPage(screen) {
  const { driver } = screen;
  let id = await highlightOver(driver, 3, HIGHLIGHTED_WORD);
  if (id) return id;
  await mouseSelect(driver, 3, HIGHLIGHTED_WORD);
  const note = await driver.findElement(By.css(`${CARD} textarea[aria-label="Note"]`));
  await press(driver, note);
  await note.sendKeys('Plants make their own sugar from light.');
  await press(driver, await driver.findElement(By.css(`${CARD} button[aria-label="Highlight blue"]`)));
  await driver.wait(async () => (await driver.findElements(By.css(`${CARD}[data-note-id]:not([data-note-id=""])`))).length === 1, 10_000, 'the highlight was not made');
  await leaveCard(screen);
  id = await driver.wait(() => highlightOver(driver, 3, HIGHLIGHTED_WORD), 10_000, 'the new highlight is not drawn');
  // Making it may have brought the bars out; the highlight is opened with them in, as before.
  await setBars(screen, false, 3);
  return id;
}

async function leaveCard({ driver }) {
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  if ((await driver.findElements(By.css(CARD))).length > 0) await driver.actions().sendKeys(Key.ESCAPE).perform();
  await cardShown(driver, false);
  await new Promise((r) => setTimeout(r, 400));
}

export const SCREENS = [
  {
    name: 'sign-in',
    session: 'signed-out',
    areas: [AREAS.signIn],
    async setup({ driver }) {
      // The manual button shows once the stage's delay has passed.
      await driver.wait(
        async () => (await driver.findElements(By.xpath('//button[normalize-space()="Open Sign In"]'))).length === 1,
        20_000,
        'the sign-in screen did not offer "Open Sign In"',
      );
    },
  },
  {
    name: 'update-offer',
    session: 'update-offered',
    areas: [DIALOG],
    async setup({ driver }) {
      await driver.wait(
        async () => (await driver.executeScript(() => document.querySelector('[role="dialog"]')?.innerText ?? ''))?.includes('Update available'),
        30_000,
        'the update was not offered',
      );
    },
  },
  {
    name: 'home',
    session: 'signed-in',
    areas: [AREAS.cloudCards],
    setup: showHome,
  },
  {
    name: 'tile-details',
    session: 'signed-in',
    areas: [DIALOG],
    setup: (screen) =>
      openDialog(screen, showHome, (driver) => driver.findElement(By.css(`[data-cloud-id="${DEMO_CLOUD_IDS.readingClub}"] button[aria-label="About Demo Reader"]`))),
    leave: closeDialog,
  },
  {
    // The Year 9 English card from its Assessments section on: the stand-alone tile and the
    // group's task tiles, each with the student's status.
    name: 'home-assessments',
    session: 'signed-in',
    areas: [AREAS.cloudCards],
    setup: (screen) => showAssessments(screen),
  },
  {
    name: 'assessment-details',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [DIALOG],
    setup: (screen) => openDialog(screen, showAssessments, (driver) => driver.findElement(By.css(`${ENGLISH_CARD} button[aria-label="About Workplace Safety Basics"]`))),
    leave: closeDialog,
  },
  {
    // Opened from its tile, so the heading names the cloud it came from.
    name: 'assessment-page',
    session: 'signed-in',
    areas: [ASSESSMENT_BAR],
    setup: showAssessmentPage,
  },
  {
    name: 'assessment-attempts',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, DIALOG],
    setup: (screen) => openDialog(screen, showAssessmentPage, (driver) => assessmentBarButton(driver, 'Attempts')),
    leave: closeDialog,
  },
  {
    name: 'assessment-feedback',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, DIALOG],
    setup: (screen) => openDialog(screen, showAssessmentPage, (driver) => assessmentBarButton(driver, 'Trainer feedback')),
    async leave(screen) {
      await closeDialog(screen);
      await go(screen.driver, '/');
    },
  },
  {
    // A marked attempt below the pass mark and the draft that carries its satisfactory answer.
    name: 'attempt-selection',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR],
    setup: showAttemptSelection,
  },
  {
    // The top of the draft: the save status, the offline tabs, the instructions, the orphaned
    // answer and the first questions, one of them carried over.
    name: 'assessment-form',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, FORM_ATTEMPT_IDS.handlingDraft);
      await screen.driver.executeScript(() => document.querySelector('[data-question-id]')?.closest('main, [data-testid="assessment-shell"]')?.scrollTo?.(0, 0));
    },
  },
  {
    // The number question with the previous attempt's answer, then the date, select and slider.
    name: 'assessment-form-inputs',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, FORM_ATTEMPT_IDS.handlingDraft);
      await scrollToQuestion(screen.driver, 'h-number');
    },
  },
  {
    // A section asking for two of four answers and one letting the student choose two of three.
    name: 'assessment-form-sections',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, FORM_ATTEMPT_IDS.handlingDraft);
      await scrollToQuestion(screen.driver, 'h-partial');
    },
  },
  {
    // The choice questions, single and ticked, and the match with its pictures.
    name: 'assessment-types-choice',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-choice');
    },
  },
  {
    // Blanks as drop-downs and as small editors with their one toolbar, and the notice of an old answer.
    name: 'assessment-types-blanks',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-blanks');
    },
  },
  {
    // The sequence and the picture sequence to drag into order, then the picture with its caption.
    name: 'assessment-types-sequence',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-sequence');
    },
  },
  {
    // The checklist line as the student sees it, then hangman with its drawing and keyboard.
    name: 'assessment-types-games',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-hangman');
    },
  },
  {
    // The word search grown to its longest word, and the numbers puzzle.
    name: 'assessment-types-puzzles',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-wordsearch');
    },
  },
  {
    // The mixing console with its tasks, after the labelling one.
    name: 'assessment-types-console',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-mixer-adjust');
    },
  },
  {
    // The points-of-sail rose with its numbered points, then the sailing task.
    name: 'assessment-types-sail',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      await showAttemptForm(screen, TYPES_ATTEMPT_IDS.draft);
      await scrollToQuestion(screen.driver, 't-sail-label');
    },
  },
  {
    name: 'assessment-offline',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR, SAVE_STATUS],
    async setup(screen) {
      const { driver } = screen;
      await showAttemptForm(screen, FORM_ATTEMPT_IDS.handlingDraft);
      const tab = await driver.findElement(By.xpath('//*[@role="tab" and normalize-space(.)="Offline Assessment Alternative"]'));
      await driver.executeScript((element) => element.scrollIntoView({ block: 'center' }), tab);
      await press(driver, tab);
      await shown(driver, '[data-testid="completed-documents-input"]');
      // Whether a pressed tab draws its focus ring depends on how WebKit took the press.
      await driver.executeScript(() => document.activeElement?.blur());
    },
    async leave({ driver }) {
      const tab = await driver.findElement(By.xpath('//*[@role="tab" and normalize-space(.)="Online Assessment"]'));
      await driver.executeScript((element) => element.scrollIntoView({ block: 'center' }), tab);
      await press(driver, tab);
    },
  },
  {
    // The marked attempt, handed in: the trainer's general feedback and each answer with its grade.
    name: 'assessment-handed-in',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ASSESSMENT_BAR],
    async setup(screen) {
      await showAttemptForm(screen, FORM_ATTEMPT_IDS.handlingMarked, '[data-testid="handed-in-attempt"]');
    },
    leave: ({ driver }) => go(driver, '/'),
  },
  {
    name: 'library-search',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.homeBar, AREAS.libraryResults],
    async setup(screen) {
      await showHome(screen);
      const field = await screen.driver.findElement(By.css('input[aria-label="Search clouds and content"]'));
      await press(screen.driver, field);
      await field.sendKeys('Numbered');
      await screen.driver.wait(
        async () => (await screen.driver.executeScript(() => document.querySelectorAll('[aria-label="Cloud and content search results"] [role="group"]').length)) === 1,
        10_000,
        'the search did not find the book',
      );
      // The field's caret blinks; it is not part of what is compared.
      await screen.driver.executeScript(() => document.activeElement?.style.setProperty('caret-color', 'transparent'));
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[aria-label="Cloud and content search results"]');
      await driver.executeScript(() => document.activeElement?.blur());
    },
  },
  {
    // The help tab's list of tours over the home page: the tours, then the pieces by area.
    name: 'tours-list',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [DIALOG],
    async setup(screen) {
      const { driver } = screen;
      await showHome(screen);
      await press(driver, await shown(driver, 'button[aria-label="Help and tours"]'));
      await press(driver, await shown(driver, '[role="menuitem"]:last-child'));
      await shown(driver, '[data-tour-ui="list"]');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[data-tour-ui="list"]');
    },
  },
  {
    // The first card of the home page's own tour from the help tab: the tour's cloud cut out.
    name: 'tour-library',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.homeBar, { selector: '[data-tour-ui="card"]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await showHome(screen);
      await press(driver, await shown(driver, 'button[aria-label="Help and tours"]'));
      await press(driver, await shown(driver, '[role="menuitem"]:first-child'));
      await tourCardShown(driver, 'Your clouds');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[data-tour-ui="card"]');
    },
  },
  {
    name: 'account-menu',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.homeBar, POPOVER],
    async setup(screen) {
      await showHome(screen);
      await press(screen.driver, await screen.driver.findElement(By.css('button[aria-label="Account menu"]')));
      await shown(screen.driver, '[role="menu"]');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[role="menu"]');
    },
  },
  {
    name: 'home-settings',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [DIALOG],
    async setup(screen) {
      await showHome(screen);
      await press(screen.driver, await screen.driver.findElement(By.css('button[aria-label="Account menu"]')));
      await shown(screen.driver, '[role="menu"]');
      await press(screen.driver, await screen.driver.findElement(By.xpath('//*[@role="menuitem"][normalize-space()="Settings"]')));
      await shown(screen.driver, '[role="dialog"] [role="radiogroup"]');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[role="dialog"]');
    },
  },
  {
    name: 'content-manager',
    session: 'signed-in',
    widths: [800, 1100],
    async setup({ driver }) {
      await go(driver, '/content');
      const frame = await shown(driver, 'iframe[title="Content manager"]');
      await gone(driver, 'main [role="status"]');
      await driver.switchTo().frame(frame);
      try {
        await driver.wait(async () => (await driver.executeScript(() => window.received?.length ?? 0)) === 4, 15_000, 'the frame did not get the state');
      } finally {
        await driver.switchTo().defaultContent();
      }
    },
    async leave(screen) {
      await showHome(screen);
    },
  },
  {
    name: 'reader',
    session: 'signed-in',
    areas: BARS,
    setup: readerWithBars,
    check: clearOfBars('[data-testid="pdf-scroll"]', { pinnedOnly: true }),
  },
  {
    name: 'reader-bars-hidden',
    session: 'signed-in',
    widths: [800],
    async setup(screen) {
      await showReader(screen);
      await setBars(screen, false);
    },
  },
  {
    name: 'display-settings',
    session: 'signed-in',
    areas: [...BARS, POPOVER],
    async setup(screen) {
      await readerWithBars(screen);
      await press(screen.driver, await bottomBarButton(screen.driver, 'Display settings'));
      await shown(screen.driver, '[data-testid="pdf-settings"]');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[data-testid="pdf-settings"]');
    },
  },
  {
    name: 'bookmark-dialog',
    session: 'signed-in',
    areas: [DIALOG],
    async setup(screen) {
      await openBookmarks(screen);
      await press(screen.driver, await screen.driver.findElement(By.css('[data-qm-sidebar] button[aria-label="Bookmark this page"]')));
      await shown(screen.driver, '[role="dialog"] textarea');
    },
    async leave(screen) {
      await press(screen.driver, await screen.driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Cancel"]')));
      // The sheet is a dialog too, without a modal's backdrop; only the bookmark dialog goes.
      await gone(screen.driver, '[role="dialog"] textarea');
      await closeSheet(screen, 'Bookmarks');
    },
  },
  {
    // The first width adds the bookmark that every width then lists.
    name: 'bookmarks',
    session: 'signed-in',
    areas: [...BARS, SHEET],
    async setup(screen) {
      const { driver } = screen;
      await openBookmarks(screen);
      if ((await driver.findElements(By.css('[data-testid="bookmarks-list"]'))).length === 0) {
        await press(driver, await driver.findElement(By.css('[data-qm-sidebar] button[aria-label="Bookmark this page"]')));
        const note = await shown(driver, '[role="dialog"] textarea');
        await note.sendKeys('Where the book starts');
        await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Save"]')));
        await shown(driver, '[data-testid="bookmarks-list"] li');
      }
      // The toast that says so goes after three seconds.
      await driver.wait(async () => (await driver.findElements(By.css('[aria-live="polite"] [role="status"]'))).length === 0, 10_000, 'the toast stayed');
    },
    leave: (screen) => closeSheet(screen, 'Bookmarks'),
  },
  {
    name: 'contents',
    session: 'signed-in',
    areas: [...BARS, SHEET],
    async setup(screen) {
      await readerWithBars(screen);
      await press(screen.driver, await bottomBarButton(screen.driver, 'Table of contents'));
      await shown(screen.driver, '[data-qm-sidebar] nav');
    },
    leave: (screen) => closeSheet(screen, 'Table of contents'),
  },
  {
    // The teacher's note on page 3, shared with Year 9 English, is listed in the Reading Club too.
    name: 'notebook',
    session: 'signed-in',
    areas: [...BARS, SHEET],
    async setup(screen) {
      await readerWithBars(screen);
      await press(screen.driver, await topBarButton(screen.driver, 'Notebook'));
      await shown(screen.driver, '[data-qm-sidebar] [data-notebook-entry]');
    },
    async check({ driver }) {
      const pages = await driver.executeScript(() => [...document.querySelectorAll('[data-qm-sidebar] section h3')].map((h) => h.textContent));
      return pages.includes('Page 3') ? [] : [`the notebook lists pages ${JSON.stringify(pages)}, without the teacher's note on page 3`];
    },
    leave: (screen) => closeSheet(screen, 'Notebook'),
  },
  {
    name: 'print',
    session: 'signed-in',
    areas: [DIALOG],
    async setup(screen) {
      const { driver } = screen;
      await readerWithBars(screen);
      await press(driver, await topBarButton(driver, 'Print'));
      const dialog = await shown(driver, '[role="dialog"][aria-label="Print PDF"]');
      await driver.wait(async () => (await dialog.findElements(By.xpath('.//button[normalize-space()="Select"]'))).length === 1, 10_000, 'the print frame never got ready');
    },
    async leave({ driver }) {
      await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Cancel"]')));
      await gone(driver, '[role="dialog"][aria-label="Print PDF"]');
    },
  },
  {
    // Last of the page view's screens: the search leaves the book on the page of its match.
    name: 'search',
    session: 'signed-in',
    areas: [AREAS.topBar, AREAS.searchBar],
    async setup(screen) {
      const { driver } = screen;
      await readerWithBars(screen);
      await press(driver, await topBarButton(driver, 'Search'));
      const field = await shown(driver, 'input[aria-label="Search this book"]');
      await field.sendKeys('photosynthesis');
      const counter = () => driver.executeScript(() => document.querySelector('[data-testid="search-match-status"]')?.innerText.trim());
      await driver.wait(async () => (await counter()) === '1 of 1', 10_000, 'the search did not find its word once');
      await driver.wait(async () => (await centreCell(driver)) === 3, 10_000, 'the page of the match is not shown');
    },
    async leave({ driver }) {
      await driver.findElement(By.css('input[aria-label="Search this book"]')).sendKeys(Key.ESCAPE);
      await gone(driver, '[role="search"]');
      await go(driver, '/');
    },
  },
  {
    // The first card of the reader's tour from the help tab: the top bar cut out of the dimmed page.
    name: 'tour-reader',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.topBar, { selector: '[data-tour-ui="card"]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await readerWithBars(screen);
      await press(driver, await shown(driver, 'button[aria-label="Help and tours"]'));
      await press(driver, await shown(driver, '[role="menuitem"]:last-child'));
      await press(driver, await shown(driver, '[data-tour-ui="list"] button[aria-label="Start: The reader"]'));
      await tourCardShown(driver, 'The top bar');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[data-tour-ui="card"]');
      await go(driver, '/');
    },
  },
  {
    // A word selected with the mouse: the card offers the colours, the note, its audience and the
    // selection's actions beside the text, or as a sheet along the bottom of a narrow window.
    name: 'highlight-new',
    session: 'signed-in',
    widths: [600, 800, 1100],
    areas: [ANNOTATION_CARD],
    async setup(screen) {
      await showHighlightPage(screen);
      await mouseSelect(screen.driver, 3, HIGHLIGHTED_WORD);
    },
    leave: leaveCard,
  },
  {
    name: 'highlight-audience',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ANNOTATION_CARD, POPOVER],
    async setup(screen) {
      const { driver } = screen;
      await showHighlightPage(screen);
      await mouseSelect(driver, 3, HIGHLIGHTED_WORD);
      await press(driver, await driver.findElement(By.css(`${CARD} [data-audience]`)));
      await shown(driver, '[data-audience-menu] [role="menuitemradio"]');
    },
    async leave(screen) {
      await screen.driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(screen.driver, '[data-audience-menu]');
      await leaveCard(screen);
    },
  },
  {
    // The first width makes the highlight, with its note, that every width then opens.
    name: 'highlight-open',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ANNOTATION_CARD],
    async setup(screen) {
      const { driver } = screen;
      await showHighlightPage(screen);
      const id = await noteOnHighlightPage(screen);
      await clickBox(driver, await drawnHighlight(driver, id));
      await cardShown(driver);
      await driver.wait(async () => (await driver.findElement(By.css(CARD)).getText()).includes('Plants make'), 5_000, 'the card does not show the note');
    },
    leave: leaveCard,
  },
  {
    // The question after a tour whose practice made a note: keep it or delete it, in the corner of
    // the open book. The student's highlight stands for the practice note.
    name: 'practice-question',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [{ selector: '[data-practice-question]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await showHighlightPage(screen);
      const id = await noteOnHighlightPage(screen);
      await driver.executeScript(
        (key, entry) => localStorage.setItem(key, JSON.stringify({ pending: [entry] })),
        `quillmere.tours.practice.${DEMO_STUDENT_ID}`,
        { id, book: DEMO_BOOK_IDS.demoPdf, since: Date.now() - 3_600_000 },
      );
      // The reader asks about practice notes as the book opens.
      await go(driver, '/');
      await waitForHome(driver, 45_000);
      await showHighlightPage(screen);
      await shown(driver, '[data-practice-question]');
    },
    async leave({ driver }) {
      await press(driver, await driver.findElement(By.xpath('//*[@data-practice-question]//button[normalize-space()="Keep it"]')));
      await gone(driver, '[data-practice-question]');
    },
  },
  {
    // A pen's long press: the reader's own selection with its two handles, and the card clear of them.
    name: 'pen-selection',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [ANNOTATION_CARD],
    async setup(screen) {
      const { driver } = screen;
      await showHighlightPage(screen);
      await penLongPress(driver, 3, 'roots');
      await driver.wait(async () => (await customSelection(driver)).markers.length === 2, 5_000, 'no handles after the long press');
      await cardShown(driver);
    },
    async leave(screen) {
      await leaveCard(screen);
      await screen.driver.wait(async () => (await customSelection(screen.driver)).markers.length === 0, 5_000, 'the handles stayed');
      await go(screen.driver, '/');
    },
  },
  {
    // Last of the student's reader screens, since it leaves the program in another book. The first
    // width makes the note on "Tuning Tone" that every width then lists, with its comments open.
    name: 'media-sheet',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.topBar, SHEET],
    async setup(screen) {
      const { driver } = screen;
      await openMediaSheet(screen);
      if ((await driver.findElements(By.css(MEDIA_CARD))).length === 0) {
        await press(driver, await driver.findElement(By.xpath('//*[@data-qm-sidebar]//button[normalize-space()="Create Annotation"]')));
        const note = await shown(driver, '[role="dialog"]:not([data-qm-sidebar]) textarea');
        await note.sendKeys('The pitch drops just before the end. Listen for the fade.');
        await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Add"]')));
        await shown(driver, MEDIA_CARD);
      }
      const comments = await driver.findElement(By.css(`${MEDIA_CARD} button[aria-expanded]`));
      if ((await comments.getAttribute('aria-expanded')) !== 'true') await press(driver, comments);
      const field = await shown(driver, `${MEDIA_CARD} textarea`);
      if ((await driver.findElements(By.css(`${MEDIA_CARD} [data-comment-id]`))).length === 0) {
        await field.sendKeys('Is that the fade at 0:02?');
        await press(driver, await driver.findElement(By.xpath('//article//button[normalize-space()="Send"]')));
        await shown(driver, `${MEDIA_CARD} [data-comment-id]`);
      }
    },
  },
  {
    name: 'media-note-dialog',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [DIALOG],
    async setup(screen) {
      const { driver } = screen;
      await openMediaSheet(screen);
      await press(driver, await driver.findElement(By.xpath('//*[@data-qm-sidebar]//button[normalize-space()="Create Annotation"]')));
      const note = await shown(driver, '[role="dialog"]:not([data-qm-sidebar]) textarea');
      await note.sendKeys('Where does the second tone start?');
      // Shared, so that the two pickers' buttons show.
      await press(driver, await driver.findElement(By.css('[role="dialog"] button[aria-label="Private"]')));
      await shown(driver, '[role="dialog"] button[aria-label^="Clouds"]');
    },
    async leave(screen) {
      const { driver } = screen;
      await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Cancel"]')));
      await press(driver, await shown(driver, '[role="alertdialog"] button.qm-bg-destructive'));
      await gone(driver, '[role="dialog"]:not([data-qm-sidebar])');
      await closeSheet(screen, 'Annotations');
    },
  },
  {
    // The teacher's tiles: "View submissions" on each, the group's Grading overview.
    name: 'home-assessments-teacher',
    session: 'teacher',
    areas: [AREAS.cloudCards],
    setup: (screen) => showAssessments(screen),
  },
  {
    name: 'class-progress',
    session: 'teacher',
    areas: [AREAS.cloudCards],
    async setup(screen) {
      const { driver } = screen;
      if ((await path(driver)) !== '/') await go(driver, '/');
      await shown(driver, `${ENGLISH_CARD} [role="radiogroup"][aria-label="Cloud view"]`);
      await scrollHomeTo(driver, ENGLISH_CARD);
      const toggle = await driver.findElement(
        By.xpath(`//*[@data-cloud-id="${DEMO_CLOUD_IDS.english}"]//*[@role="radiogroup" and @aria-label="Cloud view"]//button[normalize-space()="Class progress"]`),
      );
      if ((await toggle.getAttribute('aria-checked')) !== 'true') await press(driver, toggle);
      await shown(driver, `${ENGLISH_CARD} [data-testid="class-progress"] table`);
      await scrollHomeTo(driver, ENGLISH_CARD);
    },
  },
  {
    name: 'assessment-preview',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      const to = `/assessment/${FORM_ASSESSMENT_IDS.handling}/grade/preview/form`;
      if ((await path(driver)) !== to) await go(driver, to);
      await shown(driver, '[data-testid="assessment-form"][data-form-phase="ready"]');
    },
  },
  {
    // The teacher's overview of Personal Hygiene: handed in, marked and passed, returned.
    name: 'grading-overview',
    session: 'teacher',
    widths: [800, 1100],
    setup: ({ driver }) => showAt(driver, `/assessment/${DEMO_ASSESSMENT_IDS.hygiene}`, '[data-testid="grading-overview"] table button[data-tone]'),
  },
  {
    // Noor's handed-in safety check being marked: the navigator with a group's frame, the questions.
    name: 'grading-screen',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      const to = `/assessment/${DEMO_ASSESSMENT_IDS.safety}/grade/users/65a0000000000000000000a2/attempts/65a000000000000000000208`;
      await showAt(driver, to, '[data-testid="grading-screen"] [data-grading-question="s-q1"] [data-testid="student-answer"]');
      await driver.sleep(300);
    },
  },
  {
    // Leo's hygiene task handed in on paper: his sheet, the feedback upload, the result, then the
    // general feedback and the completion below.
    name: 'grading-paper',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      const to = `/assessment/${DEMO_ASSESSMENT_IDS.hygiene}/grade/users/65a0000000000000000000a3/attempts/65a00000000000000000020e`;
      await showAt(driver, to, '[data-testid="offline-feedback"]');
      await driver.executeScript(() => document.querySelector('[data-testid="grading-screen"] [role="tablist"]')?.scrollIntoView({ block: 'center' }));
      await driver.sleep(300);
    },
  },
  {
    // Sam's report of the kitchen safety review, three attempts: question 1 up to the attempt that
    // passed it, with grades, criteria and feedback.
    name: 'student-report',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      await showReport(driver);
      await driver.executeScript(() => document.getElementById('scroll-container')?.scrollTo(0, 0));
      await driver.sleep(300);
    },
  },
  {
    // Further down the same report: the section's questions answered in each of the three attempts.
    name: 'student-report-section',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      await showReport(driver);
      await driver.executeScript(() => document.querySelector('[data-testid="student-report"] section[aria-label="Question 3"]')?.scrollIntoView({ block: 'start' }));
      await driver.sleep(300);
    },
  },
  {
    // Sam's first attempt in the report: the trainer's highlights on his answer and the chosen
    // option, one highlight's note open.
    name: 'student-report-note',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      await showReport(driver);
      await driver.executeScript(() => {
        const mark = document.querySelector('[data-testid="student-report"] section[aria-label="Question 1"] mark');
        mark.scrollIntoView({ block: 'center' });
        // A click pins the note, and a second one would put it away again.
        if (!document.querySelector('[data-testid="annotation-note"]')) mark.click();
      });
      await shown(driver, '[data-testid="annotation-note"]');
      await driver.sleep(300);
    },
  },
  {
    // Sam's third attempt being marked: part of his first answer selected, the highlight's colour
    // and note asked for.
    name: 'grading-annotate',
    session: 'teacher',
    widths: [800, 1100],
    async setup({ driver }) {
      await showAt(driver, `/assessment/${REPORT_ASSESSMENT_ID}/grade/users/${DEMO_STUDENT_ID}/attempts/${REPORT_ATTEMPT_IDS.third}`, '[data-grading-question="r-q1"] [data-answer-annotator]');
      await driver.executeScript(() => {
        const root = document.querySelector('[data-grading-question="r-q1"] [data-answer-annotator]');
        root.scrollIntoView({ block: 'center' });
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        walker.nextNode();
        const node = walker.currentNode;
        const range = document.createRange();
        range.setStart(node, node.data.indexOf('mop it dry'));
        range.setEnd(node, node.data.indexOf('mop it dry') + 'mop it dry'.length);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        root.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
      });
      await shown(driver, '[data-testid="annotation-editor"]');
      await driver.sleep(300);
    },
  },
  {
    name: 'epub-reader',
    session: 'epub-books',
    areas: BARS,
    setup: showEpub,
    check: clearOfBars('.epub-container', { pinnedOnly: false }),
  },
  {
    name: 'epub-contents',
    session: 'epub-books',
    areas: [...BARS, SHEET],
    async setup(screen) {
      await showEpub(screen);
      await press(screen.driver, await bottomBarButton(screen.driver, 'Table of contents'));
      await shown(screen.driver, '[data-qm-sidebar] nav');
    },
    leave: (screen) => closeSheet(screen, 'Table of contents'),
  },
  {
    // The first width chooses the sepia theme, which every width then shows chosen, in the book too.
    name: 'epub-settings',
    session: 'epub-books',
    areas: [...BARS, POPOVER],
    async setup(screen) {
      const { driver } = screen;
      await showEpub(screen);
      await press(driver, await bottomBarButton(driver, 'Display settings'));
      await shown(driver, '[data-testid="epub-settings"]');
      const sepia = await driver.findElement(By.xpath('//*[@data-testid="epub-settings"]//button[normalize-space()="Sepia"]'));
      if ((await sepia.getAttribute('data-state')) !== 'on') await press(driver, sepia);
      const background = () =>
        driver.executeScript(() => {
          const body = document.querySelector('.epub-container iframe')?.contentDocument?.body;
          return body && getComputedStyle(body).backgroundColor;
        });
      await driver.wait(async () => (await background()) === 'rgb(248, 241, 227)', 10_000, 'the book did not turn sepia');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[data-testid="epub-settings"]');
    },
  },
  {
    name: 'reader-view-epub',
    session: 'epub-books',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools],
    async setup(screen) {
      const { driver } = screen;
      await showEpub(screen);
      await press(driver, await topBarButton(driver, 'Immersive Reader'));
      await shown(driver, `${readerView} [role="region"][aria-label^="Page 1 of "] [data-block]`);
      await driver.wait(
        async () => (await driver.executeScript((s) => document.querySelector(s)?.innerText ?? '', readerView)).includes('Chapter 1'),
        10_000,
        'reader view does not show the EPUB’s first page',
      );
    },
    async leave({ driver }) {
      await press(driver, await readerViewButton(driver, 'Close Immersive Reader'));
      await gone(driver, readerView);
    },
  },
  {
    name: 'reader-view',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools],
    setup: showReaderView,
  },
  {
    name: 'reader-view-display',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools, POPOVER],
    setup: (screen) => openReaderViewPanel(screen, 'Display settings'),
    leave: closePanel,
  },
  {
    name: 'reader-view-translate',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools, POPOVER],
    async setup(screen) {
      await openReaderViewPanel(screen, 'Translate');
      await screen.driver.wait(async () => (await screen.driver.findElements(By.css('[role="listbox"][aria-label="Languages"] [role="option"]'))).length > 3, 10_000, 'the languages did not come');
    },
    leave: closePanel,
  },
  {
    name: 'reader-view-translated',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools],
    async setup(screen) {
      await showReaderView(screen);
      await translateInto(screen, 'French');
      await screen.driver.wait(
        async () => (await screen.driver.executeScript((s) => document.querySelector(s).innerText, readerView)).includes('Translated into French'),
        10_000,
        'the page was not translated',
      );
    },
    leave: showOriginal,
  },
  {
    name: 'reader-view-grammar',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools, POPOVER],
    async setup(screen) {
      await openReaderViewPanel(screen, 'Grammar');
      for (const kind of ['Nouns', 'Verbs']) await setPanelSwitch(screen, kind, true);
      await shown(screen.driver, `${readerView} [data-pos="noun"]`);
    },
    async leave(screen) {
      for (const kind of ['Nouns', 'Verbs']) await setPanelSwitch(screen, kind, false);
      await closePanel(screen);
    },
  },
  {
    // Beside the book in a wide window, in its place in a narrow one.
    name: 'reader-view-own-text',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools],
    async setup(screen) {
      const { driver } = screen;
      await showReaderView(screen);
      const own = '[role="region"][aria-label="Your text"]';
      await press(driver, await driver.findElement(By.xpath('//*[@data-testid="reader-view"]//button[normalize-space()="Use your own text"]')));
      await shown(driver, own);
      // The text is kept for the session: the first width writes it, the next finds it.
      const field = await driver.findElements(By.css(`${own} textarea`));
      if (field.length > 0) {
        await field[0].sendKeys('Our class trip went to the river.' + Key.ENTER + Key.ENTER + 'We measured how fast the water moved and drew the plants we found on its banks.');
        await field[0].sendKeys(Key.chord(Key.CONTROL, Key.ENTER));
      }
      await shown(driver, `${own} [data-block]`);
    },
    async leave({ driver }) {
      const back = await driver.findElements(By.xpath('//*[@data-testid="reader-view"]//button[normalize-space()="Close your text" or normalize-space()="Back to the book"]'));
      if (back.length > 0) await press(driver, back[0]);
      await gone(driver, '[role="region"][aria-label="Your text"]');
    },
  },
  {
    name: 'reader-view-line-focus',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools],
    async setup(screen) {
      await openReaderViewPanel(screen, 'Display settings');
      await setPanelSwitch(screen, 'Line focus', true);
      await closePanel(screen);
      await shown(screen.driver, `${readerView} .qm-rv-dim`);
    },
    async leave(screen) {
      await openReaderViewPanel(screen, 'Display settings');
      await setPanelSwitch(screen, 'Line focus', false);
      await closePanel(screen);
    },
  },
  {
    name: 'reader-view-read-aloud',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readerViewTools, AREAS.readAloudBar],
    setup: showReadAloud,
    leave: stopReadAloud,
  },
  {
    name: 'reader-view-voices',
    session: 'signed-in',
    widths: [800, 1100],
    areas: [AREAS.readAloudBar, POPOVER],
    async setup(screen) {
      await showReadAloud(screen);
      await press(screen.driver, await readerViewButton(screen.driver, 'Voice and language'));
      await shown(screen.driver, '[data-radix-popper-content-wrapper] [aria-label="Voice and language"]');
    },
    async leave(screen) {
      await closePanel(screen);
      await stopReadAloud(screen);
    },
  },
  // The demo teacher's screens come last: changing the session starts another program.
  {
    name: 'cloud-form',
    session: 'teacher',
    widths: [800, 1100],
    areas: [DIALOG],
    async setup(screen) {
      await showHome(screen);
      await press(screen.driver, await screen.driver.findElement(By.css('button[aria-label="Create cloud"]')));
      await shown(screen.driver, '[role="dialog"] input[placeholder="Name *"]');
    },
    async leave({ driver }) {
      await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Cancel"]')));
      await gone(driver, '[role="dialog"]');
    },
  },
  {
    name: 'upload-type',
    session: 'teacher',
    widths: [800, 1100],
    areas: [DIALOG],
    setup: openWizard,
  },
  {
    name: 'upload-cover',
    session: 'teacher',
    widths: [800, 1100],
    areas: [DIALOG],
    async setup(screen) {
      const { driver } = screen;
      await openWizard(screen);
      if ((await driver.findElements(By.css('#upload-url'))).length === 0) {
        await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Website"]')));
        await (await shown(driver, '#upload-url')).sendKeys('https://museum.example.test/');
        await press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Next"]')));
      }
      await shown(driver, 'img[alt="Cover preview"]');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await shown(driver, '[role="alertdialog"]');
      await press(driver, await driver.findElement(By.xpath('//*[@role="alertdialog"]//button[normalize-space()="Close anyway"]')));
      await gone(driver, '[role="dialog"]');
    },
  },
  {
    name: 'content-settings',
    session: 'teacher',
    widths: [800, 1100],
    areas: [AREAS.dialog],
    async setup(screen) {
      await showHome(screen);
      await pressInView(screen.driver, await screen.driver.findElement(By.css(`[data-cloud-id="${DEMO_CLOUD_IDS.science}"] button[aria-label="Content settings for Numbered Pages"]`)));
      await shown(screen.driver, '[role="dialog"] #content-title');
    },
    async leave({ driver }) {
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[role="dialog"]');
    },
  },
  {
    // A word selected in an EPUB's section frame and its card.
    name: 'epub-highlight-new',
    session: 'selection',
    widths: [800, 1100],
    areas: [ANNOTATION_CARD],
    async setup(screen) {
      await showEpubPage(screen, 2, 'estuary');
      await epubMouseSelect(screen.driver, 'estuary');
    },
    leave: leaveCard,
  },
  {
    // The student's own EPUB highlight, opened by a tap on it, with its comments shown on the card.
    name: 'epub-highlight-comments',
    session: 'selection',
    widths: [800, 1100],
    areas: [ANNOTATION_CARD],
    async setup(screen) {
      const { driver } = screen;
      await showEpubPage(screen, 1, 'First.');
      const word = await epubTextBox(driver, 'First.');
      await clickBox(driver, { x: word.left, y: word.top, width: word.width, height: word.height });
      await driver.wait(
        async () => (await driver.findElements(By.css(`${CARD}[data-note-id="${SELECTION_EPUB_NOTE_ID}"]`))).length === 1,
        10_000,
        'the highlight did not open',
      );
      await press(driver, await driver.findElement(By.css(`${CARD} button[aria-label^="Comments ("]`)));
      await shown(driver, `${CARD} [data-comment-id]`);
    },
    leave: leaveCard,
  },
  {
    // A teacher opens a student's note that waits for review: its state, and Approve or feedback.
    name: 'teacher-review',
    session: 'teacher-review',
    widths: [800, 1100],
    areas: [ANNOTATION_CARD],
    async setup(screen) {
      const { driver } = screen;
      const started = async () => (await driver.findElements(By.css('[data-testid="cloud-card"], [data-testid="pdf-scroll"]'))).length > 0;
      await driver.wait(started, 45_000, 'the teacher is not signed in');
      await showPage(screen, DEMO_CLOUD_IDS.english, SELECTION_BOOK_IDS.pdf, 1, 'well-known');
      const note = await driver.wait(() => drawnHighlight(driver, SELECTION_NOTE_ID), 10_000, "the student's note is not drawn");
      await clickBox(driver, note);
      await cardShown(driver);
      await shown(driver, `${CARD} [data-trainer-decision]`);
    },
    leave: leaveCard,
  },
  {
    // Items of every kind over a PDF page: highlighter and pen lines, a shape, a text box, a
    // picture, a clip's bar and round button, a note and a note's button, and the class's drawings.
    name: 'page-items',
    session: 'page-items',
    widths: [800, 1100],
    async setup(screen) {
      const { driver } = screen;
      const item = (id) => `[data-item-layer="${PAGE_ITEMS_PAGE}"] [data-annotation-id="${id}"]`;
      await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, PAGE_ITEMS_PAGE);
      await shown(driver, item(PAGE_ITEM_IDS.note));
      await driver.wait(async () => (await centreCell(driver)) === PAGE_ITEMS_PAGE, 10_000, `the book is not on page ${PAGE_ITEMS_PAGE}`);
      // The pen lines are drawn once their canvases have taken their size.
      await driver.wait(
        () => driver.executeScript((selector) => [...document.querySelectorAll(`${selector} canvas`)].every((canvas) => canvas.width > 0), `[data-item-layer="${PAGE_ITEMS_PAGE}"]`),
        5_000,
        'the pen lines were not drawn',
      );
    },
    async leave(screen) {
      await go(screen.driver, '/');
    },
  },
  {
    // Drawing mode on a PDF page: the palette beside the page with the pen's colours and widths, a
    // pen stroke just drawn and "Saved"; where the bars are pinned, the top bar's Draw pressed.
    name: 'drawing',
    session: 'drawing',
    widths: [800, 1100],
    areas: [{ selector: '[data-drawing-palette]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await startDrawing(screen, 'Pen (P)');
      // A wave across the top of the page.
      await dragOnPage(driver, 40, (f) => [0.15 + 0.6 * f, 0.3 + 0.06 * Math.sin(f * 4 * Math.PI)]);
      await drawingSaved(driver);
      // The stroke in progress hands over to the page's drawing.
      await shown(driver, '[data-item-layer="1"] [data-annotation-id] canvas');
    },
    leave: stopDrawing,
  },
  {
    // The Area highlight tool: its colours, Fill or Line and the two shapes in the palette, and a
    // filled highlight just dragged over the page's first lines, under their text.
    name: 'drawing-area',
    session: 'drawing',
    widths: [800, 1100],
    areas: [{ selector: '[data-drawing-palette]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await startDrawing(screen, 'Area highlight (A)');
      await dragOnPage(driver, 10, (f) => [0.15 + 0.55 * f, 0.14 + 0.1 * f]);
      await drawingSaved(driver);
      await shown(driver, '[data-item-layer="1"] [data-annotation-id]');
    },
    async leave(screen) {
      // The highlight goes again, so the next drawing screen starts on a clean page.
      const { driver } = screen;
      await press(driver, await driver.findElement(By.css('[data-drawing-palette] button[aria-label="Undo (Ctrl+Z)"]')));
      await drawingSaved(driver);
      await stopDrawing(screen);
    },
  },
  {
    // Two pen strokes picked with the Lasso: a dashed outline round each and the bar of the
    // selection above them (how many, who sees them, Group, Delete); the palette's hint.
    name: 'drawing-selection',
    session: 'drawing',
    widths: [800, 1100],
    areas: [{ selector: '[data-drawing-palette]', axis: 'both' }, { selector: '[data-multi-bar]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await startDrawing(screen, 'Pen (P)');
      await dragOnPage(driver, 12, (f) => [0.2 + 0.25 * f, 0.4 + 0.02 * f]);
      await press(driver, await driver.findElement(By.css('[data-drawing-palette] button[aria-label="Red pen"]')));
      await dragOnPage(driver, 12, (f) => [0.35 + 0.3 * f, 0.55 - 0.03 * f]);
      await drawingSaved(driver);
      await press(driver, await driver.findElement(By.css('[data-drawing-palette] button[aria-label="Select several (L)"]')));
      await shown(driver, '[data-lasso-page="1"]');
      await dragOnPage(driver, 10, (f) => [0.12 + 0.62 * f, 0.38 + 0.22 * f]);
      await shown(driver, '[data-multi-bar]');
      await drawingSaved(driver);
    },
    async leave(screen) {
      // The two strokes go again, so the next drawing screen starts on a clean page.
      await press(screen.driver, await screen.driver.findElement(By.css('[data-multi-bar] button[aria-label="Delete 2 items"]')));
      await drawingSaved(screen.driver);
      await stopDrawing(screen);
    },
  },
  {
    // A text box being typed in on the page, with its format bar above it (bold, italic, list,
    // the size and the colours) and the Text tool out in the palette.
    name: 'drawing-text',
    session: 'drawing',
    widths: [800, 1100],
    areas: [{ selector: '[data-drawing-palette]', axis: 'both' }, { selector: '[data-text-format-bar]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      await startDrawing(screen, 'Text box (T)');
      await shown(driver, '[data-text-page="1"]');
      await dragOnPage(driver, 0, () => [0.15, 0.5]);
      await shown(driver, '[data-text-box-open] [contenteditable="true"]');
      await driver.actions().sendKeys('Name: Ada Lovelace').perform();
      await drawingSaved(driver);
    },
    async leave(screen) {
      const { driver } = screen;
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      await gone(driver, '[data-text-box-open]');
      // The box is taken away again, so the next drawing screen starts on a clean page.
      await press(driver, await driver.findElement(By.css('[data-drawing-palette] button[aria-label="Undo (Ctrl+Z)"]')));
      await drawingSaved(driver);
      await stopDrawing(screen);
    },
  },
  {
    // The teacher's Add resource dialog over the page in drawing mode: the Link, My content and
    // Upload tabs, a link to a picture typed in, and its alt text field.
    name: 'add-resource',
    session: 'drawing-teacher',
    widths: [800, 1100],
    areas: [{ selector: '[role="dialog"]', axis: 'both' }],
    async setup(screen) {
      const { driver } = await openAddResource(screen);
      const link = await shown(driver, '[role="dialog"] input[aria-label="Link"]');
      await link.sendKeys('https://www.example.org/field-trip-map.png');
      await shown(driver, '[role="dialog"] textarea');
    },
    leave: leaveAddResource,
  },
  {
    // The teacher's own content in Add resource: each picture, clip and sound with its icon, the
    // newest first, and the search field above them.
    name: 'add-resource-content',
    session: 'drawing-teacher',
    widths: [800, 1100],
    areas: [{ selector: '[role="dialog"]', axis: 'both' }],
    async setup(screen) {
      const { driver } = await openAddResource(screen);
      const tab = await driver.wait(
        () => driver.executeScript(() => [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === 'My content')),
        10_000,
        'Add resource has no My content tab',
      );
      await press(driver, tab);
      await shown(driver, '[role="dialog"] li button svg');
    },
    leave: leaveAddResource,
  },
  {
    // The teacher's clouds with students' notes waiting: "To review" on the cards they wait in.
    name: 'home-to-review',
    session: 'teacher-notes',
    widths: [800, 1100],
    areas: [AREAS.homeBar, AREAS.cloudCards],
    async setup(screen) {
      await showHome(screen);
      await shown(screen.driver, `${ENGLISH_CARD} [data-to-review]`);
    },
  },
  {
    // The teacher's bell over the clouds: students' notes waiting, comments on the cloud's
    // notes, and what was read earlier; the cards whose notes wait carry "To review".
    name: 'notifications',
    session: 'teacher-notes',
    widths: [800, 1100],
    areas: [AREAS.homeBar, POPOVER],
    async setup(screen) {
      const { driver } = screen;
      await showHome(screen);
      await shown(driver, `${ENGLISH_CARD} [data-to-review]`);
      await press(driver, await driver.findElement(By.css('[data-qm-home-bar] button[aria-label^="Notifications"]')));
      await shown(driver, '[data-radix-popper-content-wrapper] [data-notification-row]');
    },
    async check({ driver }) {
      const rows = await driver.executeScript(() => document.querySelectorAll('[data-radix-popper-content-wrapper] [data-notification-row]').length);
      return rows === 6 ? [] : [`the bell lists ${rows} rows, not the five new groups and the one read earlier`];
    },
    leave: closePopover,
  },
  {
    // The review of the students' notes, opened from Year 9 English's "To review".
    name: 'notes-review',
    session: 'teacher-notes',
    widths: [800, 1100],
    areas: [DIALOG],
    async setup(screen) {
      const { driver } = screen;
      await showHome(screen);
      await press(driver, await shown(driver, `${ENGLISH_CARD} [data-to-review]`));
      await driver.wait(
        async () => (await driver.findElements(By.css('[data-notes-review] [data-review-note]'))).length === 2,
        10_000,
        'the two notes waiting in Year 9 English are not listed',
      );
    },
    leave: closeDialog,
  },
  {
    // The bell inside the book: only the book's news, and a line for the rest.
    name: 'notifications-reader',
    session: 'teacher-notes',
    widths: [800, 1100],
    areas: [AREAS.topBar, POPOVER],
    async setup(screen) {
      const { driver } = screen;
      await readerWithBars(screen);
      await press(driver, await driver.findElement(By.css('.top-toolbar button[aria-label^="Notifications"]')));
      await shown(driver, '[data-radix-popper-content-wrapper] [data-notification-row]');
    },
    async check({ driver }) {
      const foot = await driver.executeScript(() => document.querySelector('[data-radix-popper-content-wrapper] a[href="/"]')?.textContent ?? '');
      return foot === '1 more in your other books: see them on your clouds' ? [] : [`the list ends with "${foot}"`];
    },
    leave: closePopover,
  },
  {
    // Page 3's thread strip beside the page, opened from the margin marker of Noor's note that
    // waits for the teacher's review, with the teacher's comment under it.
    name: 'page-thread',
    session: 'teacher-notes',
    widths: [800, 1100],
    areas: [{ selector: '[data-thread-page="3"] [data-thread-expanded]', axis: 'both' }],
    async setup(screen) {
      const { driver } = screen;
      if ((await path(driver)) !== readerPath) {
        await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 3);
        await driver.wait(async () => (await textLayerOf(driver, 3))?.includes('Chapter 1: Plants'), 30_000, 'the book did not open at page 3');
      } else {
        // In the book already (or at the wider window): the strip closed and page 3 scrolled to the middle.
        if ((await driver.findElements(By.css('[data-thread-page]'))).length > 0) {
          await press(driver, await driver.findElement(By.xpath('//*[@data-thread-page]//button[normalize-space()="Close"]')));
          await gone(driver, '[data-thread-page]');
        }
        await driver.wait(async () => (await textLayerOf(driver, 3))?.includes('Chapter 1: Plants'), 30_000, 'page 3 is not drawn');
        await driver.executeScript(() => {
          const area = document.querySelector('[data-testid="pdf-scroll"]');
          const cell = document.querySelector('.qm-pdf-page[data-pagenumber="3"]').closest('.qm-pdf-grid-cell');
          area.scrollLeft = cell.offsetLeft + cell.offsetWidth / 2 - area.clientWidth / 2;
        });
      }
      await driver.wait(async () => (await centreCell(driver)) === 3, 10_000, 'the book is not on page 3');
      await press(driver, await shown(driver, `.qm-pdf-page[data-pagenumber="3"] button[data-pip="${TWO_CLOUD_NOTE_ID}"]`));
      const thread = await shown(driver, '[data-thread-page="3"] [data-thread-expanded]');
      if ((await thread.findElements(By.css('[data-comment-id]'))).length === 0) {
        // Typed through the keyboard into the focused field: WebDriver's own typing would first
        // scroll the field to the window's edge, which no reader's click does.
        const field = await thread.findElement(By.css('textarea[aria-label="Write a comment"]'));
        await driver.executeScript((e) => e.focus({ preventScroll: true }), field);
        await driver.actions().sendKeys('Good find. Which sentence says so?', Key.ENTER).perform();
        await shown(driver, '[data-thread-page="3"] [data-thread-expanded] [data-comment-id]');
      }
      // The grid has made room and the strip has scrolled into view: its smooth scroll can run
      // long on a busy machine, so the place is taken once three looks apart find it still.
      await driver.sleep(800);
      let still = 0;
      let last = '';
      await driver.wait(async () => {
        const now = await driver.executeScript(() => {
          const area = document.querySelector('[data-testid="pdf-scroll"]');
          return `${area.scrollLeft},${area.scrollTop}`;
        });
        still = now === last ? still + 1 : 0;
        last = now;
        if (still < 2) await driver.sleep(250);
        return still >= 2;
      }, 10_000, 'the pages did not stop scrolling');
      await driver.executeScript(() => document.activeElement?.blur());
    },
    async check({ driver }) {
      const found = await driver.executeScript((id) => {
        const marker = document.querySelector(`.qm-pdf-page[data-pagenumber="3"] button[data-pip="${id}"]`);
        return { pressed: marker?.getAttribute('aria-pressed'), name: marker?.getAttribute('aria-label'), pill: document.querySelector('[data-thread-expanded] [data-moderation]')?.textContent };
      }, TWO_CLOUD_NOTE_ID);
      const findings = [];
      if (found.pressed !== 'true') findings.push('the marker of the open thread is not pressed');
      if (found.name !== "Noor Haddad's highlight. 1 comment.") findings.push(`the marker is named "${found.name}"`);
      if (found.pill !== 'Waiting for your review') findings.push(`the thread's pill reads "${found.pill}"`);
      return findings;
    },
  },
  {
    // The first visit's offer of a tour over the home page, with its two choices.
    name: 'tour-offer',
    session: 'first-visit',
    widths: [800, 1100],
    areas: [AREAS.homeBar, { selector: '[data-tour-ui="offer"]', axis: 'both' }],
    async setup(screen) {
      await showHome(screen);
      await shown(screen.driver, '[data-tour-ui="offer"]');
    },
  },
];

const hoursAgo = (hours) => new Date(Date.now() - hours * 3_600_000).toISOString();

/**
 * The demo teacher's news for the bell screens, as the platform would have made it: the two notes
 * waiting in Year 9 English (and Noor's in the Reading Club too), students' comments, and a
 * comment read earlier. Hours ago, so that the times read the same however long a run takes.
 */
export function teacherNews() {
  const { noor, leo } = EXTRA_STUDENT_IDS;
  const people = { noor: { id: noor, name: 'Noor Haddad' }, leo: { id: leo, name: 'Leo Park' }, sam: { id: '65a0000000000000000000a1', name: 'Sam Student' } };
  const demo = (cloudId, pageNumber, annotationId, more = {}) => ({ cloudId, bookId: DEMO_BOOK_IDS.demoPdf, bookTitle: 'Demo Reader', pageNumber, annotationId, ...more });
  const news = (kind, hours, actor, source, target, quote, more = {}) => ({ kind, createdAt: hoursAgo(hours), actor, source, target, summary: { quote }, ...more });
  const job = (cloudId, hours, actor, noteId, page, quote) =>
    news('NoteToReview', hours, actor, { collection: 'annotations', id: noteId }, demo(cloudId, page, noteId), quote, { groupKey: `review:${cloudId}:${DEMO_BOOK_IDS.demoPdf}` });
  const comment = (id) => ({ collection: 'comments', id });
  const { english, readingClub, science } = DEMO_CLOUD_IDS;
  return [
    job(english, 2, people.leo, ENGLISH_PENDING_NOTE_ID, 1, 'Quillmere Demo Reader'),
    job(english, 3, people.noor, TWO_CLOUD_NOTE_ID, 3, 'Leaves'),
    job(readingClub, 3, people.noor, TWO_CLOUD_NOTE_ID, 3, 'Leaves'),
    news('CloudComment', 4, people.noor, comment('screen-comment-1'), demo(english, 1, ENGLISH_PENDING_NOTE_ID, { noteAuthorName: 'Leo Park' }), 'Quillmere Demo Reader'),
    news('PostReply', 5, people.sam, comment('screen-comment-2'), demo(english, 3, '65a0000000000000000000e1'), 'Chapter 1: Plants'),
    news(
      'CloudComment',
      6,
      people.leo,
      comment('screen-comment-3'),
      { cloudId: science, bookId: DEMO_BOOK_IDS.numberedPdf, bookTitle: 'Numbered Pages', pageNumber: 2, annotationId: 'screen-note', noteAuthorName: 'Noor Haddad' },
      'Page two',
    ),
    news('NoteComment', 20, people.leo, comment('screen-comment-4'), demo(english, 3, '65a0000000000000000000e1'), 'Chapter 1: Plants', { readAt: hoursAgo(19), seenAt: hoursAgo(19) }),
  ];
}
