// Highlights and the annotation card inside the real program: a highlight made with the mouse
// keeps its note across a reopening, a slow save still ends in one add and one update, and a pen's
// long press selects a word whose handles can cross. WebKit is not Chromium: its selection, its
// rectangles and its pen events are the ones that count here.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, until } from 'selenium-webdriver';
import { inPage, makeHome, startShell } from './harness.mjs';
import { CARD, cardShown, clickBox, customSelection, drawnHighlight, epubMouseSelect, epubTextBox, mouseSelect, pen, penLongPress, scrollToText, textBox } from './support/highlights.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { openReader, setWindowWidth, waitForHome } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID, SELECTION_BOOK_IDS, SELECTION_NOTE_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const { SELECTION_EPUB_WORDS } = await importTypeScript('tests/platform/src/fixtures/epub.ts');
const ENGLISH = DEMO_CLOUD_IDS.english;
const DEMO_PDF = DEMO_BOOK_IDS.demoPdf;
const SELECTION_PDF = SELECTION_BOOK_IDS.pdf;

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  // The preset's book must be there when the program first loads the user's books.
  await platform.reset('selection');
  home = installSignInStandIn(makeHome());
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Opens a book at a page and waits until its text layer holds `text`, which lies in the window. */
async function openAt(driver, book, page, text) {
  await openReader(driver, ENGLISH, book, page);
  await driver.wait(
    () => driver.executeScript((p, t) => document.querySelector(`[data-pagenumber="${p}"] .textLayer`)?.textContent.includes(t), page, text),
    45_000,
    `page ${page} did not show "${text}"`,
  );
  await scrollToText(driver, page, text);
}

/** A press on the page away from the card and the text. */
async function pressAway(driver, page) {
  const layer = await driver.executeScript((p) => {
    const { left, bottom } = document.querySelector(`[data-pagenumber="${p}"] .textLayer`).getBoundingClientRect();
    return { x: Math.round(left + 20), y: Math.round(Math.min(bottom, window.innerHeight) - 30) };
  }, page);
  await driver.actions().move(layer).click().perform();
}

async function typeNote(driver, text) {
  const field = await driver.findElement(By.css('#annotation-popover textarea[aria-label="Note"]'));
  await driver.wait(until.elementIsVisible(field), 5_000, 'the note field is not shown');
  await field.click();
  await field.sendKeys(text);
  await driver.wait(async () => (await field.getAttribute('value')) === text, 5_000, 'the note did not take the text');
}

const saves = async (method) => (await platform.requests({ server: 'api', method, path: `/api/v14/${method === 'POST' ? 'add' : 'update'}/annotation` })).length;
const storedAnnotations = async () => (await platform.records('annotations')) ?? [];

async function backHome(driver) {
  await driver.navigate().back();
  await waitForHome(driver);
}

/** Back on the home page, whatever the test before left open. */
async function startAtHome(driver) {
  const onHome = await driver.executeScript(() => location.pathname === '/' || location.pathname === '/index.html');
  if (!onHome) {
    await driver.executeScript(() => {
      window.history.pushState({}, '', '/');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
  }
  await waitForHome(driver, 45_000);
}

test('a mouse highlight of "photosynthesis" keeps the note typed on its card when the card is left, and shows it after reopening', async () => {
  const { driver } = shell;
  await startAtHome(driver);
  await platform.reset('selection');
  await openAt(driver, DEMO_PDF, 3, 'photosynthesis');
  await mouseSelect(driver, 3, 'photosynthesis');
  await typeNote(driver, 'Plants make sugar');
  // Focus in the note empties the web view's selection here: the card draws the boxes itself.
  assert.equal(await driver.executeScript(() => window.getSelection().toString()), '');
  assert.equal((await driver.findElements(By.css('.qm-card-selection-boxes > div'))).length, 1);
  await pressAway(driver, 3);
  await cardShown(driver, false);
  await driver.wait(async () => (await saves('POST')) === 1, 10_000, 'no highlight was posted');
  const made = (await storedAnnotations()).find((a) => a.selectedText === 'photosynthesis' && a.text === 'Plants make sugar');
  assert.ok(made, 'the platform holds the highlight with its note');
  assert.equal(made.data.rects.length, 1);

  await backHome(driver);
  await openAt(driver, DEMO_PDF, 3, 'photosynthesis');
  const box = await driver.wait(() => drawnHighlight(driver, made.id), 10_000, 'the highlight is not drawn after reopening');
  const word = await textBox(driver, 3, 'photosynthesis');
  assert.ok(Math.abs(box.x - word.left) <= 1 && Math.abs(box.width - word.width) <= 1, `drawn at ${JSON.stringify(box)}, the word at ${JSON.stringify(word)}`);
  await clickBox(driver, box);
  await cardShown(driver);
  const shown = await driver.findElement(By.id('annotation-popover')).getText();
  assert.match(shown, /Plants make sugar/);
  assert.match(shown, /You · Only me/);
  await backHome(driver);
});

test('with the add held back 2 s, a colour then a note and leaving the card send one add and one update', async () => {
  const { driver } = shell;
  await startAtHome(driver);
  await platform.reset('selection');
  await platform.addFault({ server: 'api', path: '/api/v14/add/annotation', method: 'POST', times: 1, action: { kind: 'delay', ms: 2000 } });
  await openAt(driver, DEMO_PDF, 3, 'Water');
  await mouseSelect(driver, 3, 'Water');
  await driver.findElement(By.css('#annotation-popover button[aria-label="Highlight blue"]')).click();
  await typeNote(driver, 'typed while it saves');
  await pressAway(driver, 3);
  await cardShown(driver, false);
  await driver.wait(async () => (await saves('PUT')) === 1, 10_000, 'the note was not sent after the add came back');
  await sleep(2000);
  assert.equal(await saves('POST'), 1);
  assert.equal(await saves('PUT'), 1);
  const made = (await storedAnnotations()).find((a) => a.selectedText === 'Water');
  assert.equal(made.text, 'typed while it saves');
  assert.equal(made.color, '#0693E3');
  await backHome(driver);
});

/** A fresh school, then the card open on "photosynthesis" selected with the mouse on the demo book's page 3. */
async function cardOnSelection(driver, fault) {
  await startAtHome(driver);
  await platform.reset('selection');
  if (fault) await platform.addFault(fault);
  await openAt(driver, DEMO_PDF, 3, 'photosynthesis');
  await mouseSelect(driver, 3, 'photosynthesis');
  await cardShown(driver);
}

/**
 * The card's "Open in Immersive Reader" pressed: reader view opens at the page labelled `label` with `word` marked,
 * the card closes without making a highlight, and reader view closes again.
 */
async function openedInReaderView(driver, label, word) {
  await (await cardButton(driver, 'Open in Immersive Reader')).click();
  let shown;
  await driver
    .wait(async () => {
      shown = await driver.executeScript(() => {
        const region = document.querySelector('[data-testid="reader-view"] [role="region"][aria-label^="Page "]');
        const marked = typeof CSS !== 'undefined' && CSS.highlights ? [...(CSS.highlights.get('qm-reader-target') ?? [])].map((r) => r.toString()) : [];
        return region && { label: region.getAttribute('aria-label'), marked };
      });
      return shown?.marked.includes(word);
    }, 20_000)
    .catch(() => assert.fail(`reader view should open with "${word}" marked; it shows ${JSON.stringify(shown)}`));
  assert.match(shown.label, new RegExp(`^Page ${label} of `));
  await cardShown(driver, false);
  assert.equal(await saves('POST'), 0, 'opening reader view made a highlight');
  await (await driver.findElement(By.css('[data-testid="reader-view"] button[aria-label="Close Immersive Reader"]'))).click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-testid="reader-view"]'))).length === 0, 5_000, 'reader view stayed open');
}

const cardButton = (driver, label) => driver.findElement(By.css(`${CARD} button[aria-label="${label}"]`));

test('Listen on the card reads the selection with a cloud voice, and Stop listening ends it', async () => {
  const { driver } = shell;
  // The first recording is held back, so the card shows it is listening until it is stopped.
  await cardOnSelection(driver, { server: 'api', path: '/api/v14/speech/synthesize', method: 'POST', times: 1, action: { kind: 'delay', ms: 5000 } });
  const since = await platform.mark();
  await (await cardButton(driver, 'Listen')).click();
  await driver.wait(async () => (await driver.findElements(By.css(`${CARD} button[aria-label="Stop listening"]`))).length === 1, 5_000, 'Listen did not turn into Stop listening');
  await (await cardButton(driver, 'Stop listening')).click();
  await driver.wait(async () => (await driver.findElements(By.css(`${CARD} button[aria-label="Listen"]`))).length === 1, 5_000, 'Stop listening did not turn back into Listen');

  // Unhindered, the word is read to its end and the card offers Listen again by itself. The
  // page's plays are recorded, to tell a recording heard from one that failed.
  await driver.executeScript(() => {
    const play = HTMLMediaElement.prototype.play;
    window.__qmTestPlays = { play, plays: [] };
    HTMLMediaElement.prototype.play = function () {
      const started = play.call(this);
      // The source set last: the one chosen before it may still show as current.
      const entry = { src: this.src, ok: undefined };
      window.__qmTestPlays.plays.push(entry);
      started.then(
        () => (entry.ok = true),
        () => (entry.ok = false),
      );
      return started;
    };
  });
  await (await cardButton(driver, 'Listen')).click();
  await driver.wait(
    async () => (await platform.requests({ server: 'api', method: 'POST', path: '/api/v14/speech/synthesize', since })).some((r) => r.status === 200),
    15_000,
    'no recording was answered',
  );
  await driver.wait(async () => (await driver.findElements(By.css(`${CARD} button[aria-label="Listen"]`))).length === 1, 15_000, 'the card still says it is listening');
  const plays = await driver.executeScript(() => {
    HTMLMediaElement.prototype.play = window.__qmTestPlays.play;
    return window.__qmTestPlays.plays;
  });
  assert.ok(plays.some((p) => p.ok && p.src.includes('/speech/')), `no recording played: ${JSON.stringify(plays)}`);
  const fetched = await platform.requests({ server: 'content', path: '/speech/*', since });
  assert.ok(fetched.some((r) => r.status === 200 || r.status === 206), `the recording was not fetched: ${JSON.stringify(fetched)}`);
  const sent = await platform.requests({ server: 'api', method: 'POST', path: '/api/v14/speech/synthesize', since });
  // The whole sentence is asked for, so read aloud's recordings of the page are the same ones.
  assert.ok(sent.length >= 1 && sent.every((r) => r.details.text.includes('Leaves turn light into sugar by photosynthesis.')), JSON.stringify(sent.map((r) => r.details)));
  await pressAway(driver, 3);
  await cardShown(driver, false);
  assert.equal(await saves('POST'), 0, 'listening made a highlight');
  await backHome(driver);
});

test('Open in Immersive Reader on the card opens reader view at the selection, marked, and closes the card', async () => {
  const { driver } = shell;
  await cardOnSelection(driver);
  // The book's third page is printed "1", after two front pages.
  await openedInReaderView(driver, '1', 'photosynthesis');
  assert.equal(await driver.executeScript(() => window.getSelection().toString()), '', 'the selection stayed');
  await backHome(driver);
});

test('a pen: a long press selects "well-known", its handles can cross, and a colour saves the selection', async () => {
  const { driver } = shell;
  await startAtHome(driver);
  await platform.reset('selection');
  await openAt(driver, SELECTION_PDF, 1, 'well-known');
  await penLongPress(driver, 1, 'well-known');
  const selected = () => customSelection(driver);
  await driver.wait(async () => (await selected()).markers.length === 2, 5_000, 'no handles after the long press');
  const state = await selected();
  assert.ok(state.canvas > 0, 'the selection is painted');
  assert.equal(state.native, '', "the web view's own selection stays off");
  await cardShown(driver);

  // The start handle dragged past the end of the word, onto "value": the handles swap roles.
  // WebKitWebDriver hands a pen's press and release to the page but none of its moves in between,
  // so the drag itself is dispatched in the page, as the pen's events would arrive: on the disc,
  // one move per frame, then the release.
  const disc = await driver.findElement(By.css('.qm-selection-marker[data-marker="start"] .qm-selection-marker-disc')).getRect();
  const value = await textBox(driver, 1, 'value');
  const from = { x: Math.round(disc.x + disc.width / 2), y: Math.round(disc.y + disc.height / 2) };
  const to = { x: Math.round(value.left + value.width - 1), y: from.y };
  await inPage(
    driver,
    `const [from, to] = args;
     const disc = document.querySelector('.qm-selection-marker[data-marker="start"] .qm-selection-marker-disc');
     const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
     const send = (type, x, y) =>
       disc.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, composed: true, pointerId: 7, pointerType: 'pen', isPrimary: true, clientX: x, clientY: y, buttons: type === 'pointerup' ? 0 : 1 }));
     send('pointerdown', from.x, from.y);
     for (let i = 1; i <= 10; i++) {
       send('pointermove', from.x + ((to.x - from.x) * i) / 10, from.y);
       await frame();
     }
     send('pointerup', to.x, to.y);`,
    from,
    to,
  );
  await sleep(300);
  const handles = await driver.executeScript(() =>
    Object.fromEntries([...document.querySelectorAll('.qm-selection-marker')].map((m) => [m.dataset.marker, m.getBoundingClientRect().left])),
  );
  assert.ok(handles.start < handles.end, `the handles are not in order after crossing: ${JSON.stringify(handles)}`);
  await cardShown(driver);

  // The colour is picked with the pen too.
  const stylus = pen();
  const green = await driver.findElement(By.css('#annotation-popover button[aria-label="Highlight green"]')).getRect();
  const dot = { x: Math.round(green.x + green.width / 2), y: Math.round(green.y + green.height / 2) };
  await driver.actions({ async: true }).insert(stylus, stylus.move({ ...dot, duration: 0 }), stylus.press(), stylus.release()).perform();
  await driver.wait(async () => (await saves('POST')) === 1, 10_000, 'the selection was not saved');
  const made = (await storedAnnotations()).find((a) => a.author === DEMO_STUDENT_ID && a.book === SELECTION_PDF && a.id !== SELECTION_NOTE_ID);
  assert.match(made.selectedText, /^valu/);
  assert.ok(!made.selectedText.includes('well'), `the crossed selection kept the word: ${made.selectedText}`);
  await pressAway(driver, 1);
  await backHome(driver);
});

/** A fresh school, then "estuary" selected with the mouse on the selection EPUB's second page, laid out at 1100 px. */
async function selectInEpub(driver) {
  await startAtHome(driver);
  await platform.reset('selection');
  await setWindowWidth(driver, 1100);
  const { word, page } = SELECTION_EPUB_WORDS.estuary;
  await openReader(driver, ENGLISH, SELECTION_BOOK_IDS.epub, page);
  // Shown, and laid out for the window: the book lays itself out again once a resize has settled.
  let last = '';
  await driver.wait(
    async () => {
      const box = await epubTextBox(driver, word);
      const now = JSON.stringify(box);
      const still = box?.width > 0 && now === last;
      last = now;
      if (!still) await sleep(400);
      return still;
    },
    45_000,
    `page ${page} did not show "${word}" at rest`,
  );
  await epubMouseSelect(driver, word);
  return { word, page };
}

test('an EPUB highlight stores the page before the one it is on, and its card follows the text when the font grows', async () => {
  const { driver } = shell;
  const { word, page } = await selectInEpub(driver);
  await driver.findElement(By.css('#annotation-popover button[aria-label="Highlight blue"]')).click();
  await driver.wait(async () => (await saves('POST')) === 1, 10_000, 'no highlight was posted');
  const body = (await storedAnnotations()).find((a) => a.book === SELECTION_BOOK_IDS.epub && a.selectedText === word);
  assert.equal(body.bookType, 'EPUB');
  assert.equal(body.selectedText, word);
  assert.equal(body.location.pageNumber, page - 1);
  // The second section of the spine.
  assert.match(body.location.range, /^epubcfi\(\/6\/4!/);
  assert.equal(body.data, undefined);
  // The card stays on the new highlight, beside its word.
  await driver.wait(async () => (await driver.findElement(By.css(CARD)).getAttribute('data-note-id')) === body.id, 10_000, 'the card did not go on with the new highlight');

  const standing = async () => {
    const wordBox = await epubTextBox(driver, word);
    const card = await driver.executeScript((c) => document.querySelector(c).getBoundingClientRect().toJSON(), CARD);
    return { wordBox, card, below: card.top - (wordBox.top + wordBox.height), across: card.left + card.width / 2 - (wordBox.left + wordBox.width / 2) };
  };
  const before = await standing();
  // A font size chosen while the card is open (clicked without a press, which would leave the card).
  await driver.executeScript(() => document.querySelector('button[aria-label="Display settings"]').click());
  await driver.wait(async () => (await driver.findElements(By.css('[data-testid="epub-settings"] [role="radio"]'))).length > 0, 5_000, 'no display settings');
  await driver.executeScript(() => [...document.querySelectorAll('[data-testid="epub-settings"] [role="radio"]')].find((r) => r.getAttribute('aria-label') === 'Large text' || r.textContent.includes('Large text')).click());
  let after;
  await driver.wait(
    async () => {
      after = await standing();
      return after.wordBox.height > before.wordBox.height * 1.3 && Math.abs(after.below - before.below) <= 2 && Math.abs(after.across - before.across) <= 2;
    },
    10_000,
  ).catch(() => assert.fail(`the card did not follow the word: before ${JSON.stringify(before)}, after ${JSON.stringify(after)}`));
  assert.equal(await driver.findElement(By.css(CARD)).getAttribute('data-note-id'), body.id);
  await driver.actions().sendKeys('\uE00C').perform();
  await cardShown(driver, false);
  await backHome(driver);
});

test('Open in Immersive Reader on an EPUB selection opens reader view at the reader’s page of its place', async () => {
  const { driver } = shell;
  const { word, page } = await selectInEpub(driver);
  await cardShown(driver);
  await openedInReaderView(driver, String(page), word);
  const frameSelection = await driver.executeScript(() => document.querySelector('.epub-container iframe')?.contentWindow?.getSelection()?.toString() ?? '');
  assert.equal(frameSelection, '', "the selection stayed in the book's frame");
  await backHome(driver);
});
