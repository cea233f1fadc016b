// Reader view in the real program, signed in as the demo student (who has the "Immersive"
// module) on "Demo Reader": six pages labelled i, ii, 1 to 4, "photosynthesis" on the third and
// "chlorophyll" on the fourth; and on the EPUB "The Lighthouse Keeper", a page per chapter.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { centreCell, textLayerOf } from './support/pdf-grid.mjs';
import { openReader, press, setWindowWidth, waitForHome } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } = await importTypeScript('tests/platform/src/seed/demo-school.ts');

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  home = makeHome({ captureOutput: true });
  installSignInStandIn(home);
  shell = await startShell(home);
  await setWindowWidth(shell.driver, 1100, 760);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const inPage = (driver, fn, ...args) => driver.executeScript(fn, ...args);

const cleanUps = [];

// Every test starts from the home page, even after one that failed in the book.
beforeEach(async () => {
  while (cleanUps.length > 0) await cleanUps.pop()();
  if ((await inPage(shell.driver, () => location.pathname)) !== '/') await closeBook(shell.driver);
});

/** The label of reader view's page region and its blocks' text; null while reader view is closed. */
const readerViewShows = (driver) =>
  inPage(driver, () => {
    const view = document.querySelector('[data-testid="reader-view"]');
    if (!view) return null;
    const region = view.querySelector('[role="region"][aria-label^="Page "]');
    return {
      label: region?.getAttribute('aria-label') ?? '',
      blocks: [...(region?.querySelectorAll('[data-block]') ?? [])].map((block) => block.textContent),
    };
  });

async function waitForReaderView(driver, label, text) {
  let shown;
  await driver
    .wait(async () => {
      shown = await readerViewShows(driver);
      return shown?.label === label && shown.blocks.some((block) => block.includes(text));
    }, 20_000)
    .catch(() => assert.fail(`reader view should show "${text}" in "${label}"; it shows ${JSON.stringify(shown)}`));
}

const button = (driver, css, label) => driver.findElement(By.css(`${css} button[aria-label="${label}"]`));

/** The text of the EPUB's section frame on screen (the frame is same-origin). */
const epubText = (driver) => inPage(driver, () => document.querySelector('.epub-container iframe')?.contentDocument?.body?.innerText ?? '');

/** The demo book (or the demo EPUB) on page `place`, then reader view opened from the top bar. */
async function openInReaderView(driver, place, { epub = false } = {}) {
  if (epub) {
    await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoEpub, place);
    await driver.wait(async () => (await epubText(driver)).trim().length > 0, 30_000, 'the EPUB did not open');
  } else {
    await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, place);
    await driver.wait(async () => (await textLayerOf(driver, place))?.length > 0, 30_000, 'the book did not open');
  }
  // The bars are pinned at this width; the button is pressed once its bar is in the window.
  let box;
  await driver
    .wait(async () => {
      box = await inPage(driver, () => {
        const rect = document.querySelector('.top-toolbar button[aria-label="Immersive Reader"]')?.getBoundingClientRect();
        return rect && { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
      });
      return box && box.top >= 0 && box.left >= 0 && box.right <= 1100 && box.bottom <= 760;
    }, 10_000)
    .catch(() => assert.fail(`the top bar's Immersive Reader button is not in the window: ${JSON.stringify(box)}`));
  await press(driver, await button(driver, '.top-toolbar', 'Immersive Reader'));
}

/** Whether focus is in reader view's page text, and the style of the frame it draws round it. */
const focusCue = (driver) =>
  inPage(driver, () => {
    const region = document.querySelector('[data-testid="reader-view"] [role="region"][aria-label^="Page "]');
    return { focused: document.activeElement === region, frame: region ? getComputedStyle(region).outlineStyle : null };
  });

/** Back to the home page the way the app's router follows a link. */
async function closeBook(driver) {
  await inPage(driver, () => {
    window.history.pushState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await waitForHome(driver);
}

test('Immersive Reader opens at the page being read, turns pages by the keys and closes at the page reached', async () => {
  const { driver } = shell;
  await openInReaderView(driver, 3);
  await waitForReaderView(driver, 'Page 1 of 6', 'Leaves turn light into sugar by photosynthesis.');
  assert.equal(await inPage(driver, () => document.querySelectorAll('.qm-pdf-grid-cell').length), 0, 'the pages stay drawn under reader view');

  // Focus is in the text from the start, so the arrow keys turn its page. Opened with the
  // pointer, the text shows no focus frame; once the keys are used, it does.
  assert.deepEqual(await focusCue(driver), { focused: true, frame: 'none' });
  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await waitForReaderView(driver, 'Page 2 of 6', 'chlorophyll');
  assert.deepEqual(await focusCue(driver), { focused: true, frame: 'solid' });
  await driver.wait(async () => (await inPage(driver, () => new URLSearchParams(location.search).get('p'))) === '4', 5_000, 'the address does not follow the page');
  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await waitForReaderView(driver, 'Page 3 of 6', 'Every cell has a membrane.');
  await driver.actions().sendKeys(Key.ARROW_LEFT).perform();
  await waitForReaderView(driver, 'Page 2 of 6', 'chlorophyll');

  await press(driver, await button(driver, '[data-testid="reader-view"]', 'Close Immersive Reader'));
  await driver.wait(async () => (await readerViewShows(driver)) === null, 5_000, 'reader view stayed open');
  await driver.wait(async () => (await textLayerOf(driver, 4))?.includes('chlorophyll'), 20_000, 'the pages did not come back');
  await driver.wait(async () => (await centreCell(driver)) === 4, 10_000, 'the book is not at the page reader view reached');
  await closeBook(driver);
});

test('Immersive Reader on an EPUB shows its chapters page by page and closes at the page reached', async () => {
  const { driver } = shell;
  await openInReaderView(driver, 1, { epub: true });
  await waitForReaderView(driver, 'Page 1 of 3', 'The keeper climbed the spiral stairs every evening.');
  assert.deepEqual((await readerViewShows(driver)).blocks, ['The Lighthouse', 'The keeper climbed the spiral stairs every evening.', 'A gull watched from the rail.']);
  assert.equal(await inPage(driver, () => getComputedStyle(document.querySelector('.epub-container')).visibility), 'hidden', 'the pages show through reader view');

  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await waitForReaderView(driver, 'Page 2 of 3', 'Waves broke over the harbour wall.');
  // The answer key is outside the reading order, so the next page is the third chapter.
  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await waitForReaderView(driver, 'Page 3 of 3', 'The sea was calm and silver at dawn.');
  await driver.actions().sendKeys(Key.ARROW_LEFT).perform();
  await waitForReaderView(driver, 'Page 2 of 3', 'harbour wall');

  await press(driver, await button(driver, '[data-testid="reader-view"]', 'Close Immersive Reader'));
  await driver.wait(async () => (await readerViewShows(driver)) === null, 5_000, 'reader view stayed open');
  let shown;
  await driver
    .wait(async () => (shown = await epubText(driver)).includes('harbour wall'), 20_000)
    .catch(() => assert.fail(`the EPUB is not at the page reader view reached: it shows ${JSON.stringify(shown)}`));
  await closeBook(driver);
});

test('a translation is fetched through the program’s own HTTP client', async () => {
  const { driver } = shell;
  const since = await platform.mark();
  await openInReaderView(driver, 3);
  await waitForReaderView(driver, 'Page 1 of 6', 'photosynthesis');

  await press(driver, await button(driver, '[data-testid="reader-view"]', 'Translate'));
  // The translation is a setting of the device; the other tests read the original.
  cleanUps.push(() => inPage(driver, () => localStorage.removeItem('quillmere.readerView.settings')));
  const french = await driver.wait(
    async () => (await driver.findElements(By.xpath('//*[@role="listbox"][@aria-label="Languages"]//*[@role="option"][contains(., "French")]')))[0],
    10_000,
    'the languages did not come',
  );
  await press(driver, french);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForReaderView(driver, 'Page 1 of 6', '[fr] Chapter 1: Plants Leaves turn light into sugar by photosynthesis.');

  const sent = await platform.requests({ server: 'api', method: 'POST', path: '/api/v14/translate', since });
  assert.ok(sent.length >= 1, 'no translation request reached the platform');
  // The web view's own fetch would have sent the page's origin; the native client sends none.
  assert.equal(sent[0].headers.origin, undefined, JSON.stringify(sent[0].headers));
  // The platform answers only a call that carries the signed-in user's token.
  assert.equal(sent[0].status, 200);
  assert.equal(sent[0].details.target, 'fr');

  await press(driver, await driver.findElement(By.xpath('//*[@data-testid="reader-view"]//button[normalize-space()="Show the original"]')));
  await waitForReaderView(driver, 'Page 1 of 6', 'Leaves turn light');
  await press(driver, await button(driver, '[data-testid="reader-view"]', 'Close Immersive Reader'));
  await closeBook(driver);
});

test('line focus dims all but a band over one line; a tap moves it and Down moves the text one line exactly', async () => {
  const { driver } = shell;
  await openInReaderView(driver, 3);
  await waitForReaderView(driver, 'Page 1 of 6', 'photosynthesis');

  // A text of the reader's own, long enough to scroll.
  await press(driver, await driver.findElement(By.xpath('//*[@data-testid="reader-view"]//button[normalize-space()="Use your own text"]')));
  const field = await driver.wait(async () => (await driver.findElements(By.css('textarea[aria-label="Your text"]')))[0], 10_000, 'no field for the own text');
  // Long paragraphs, so that the lines under the band follow each other a line apart.
  const paragraphs = Array.from({ length: 4 }, (_, p) =>
    Array.from({ length: 7 }, (_, i) => `Paragraph ${p + 1}, sentence ${i + 1} of the text that the reader brought along.`).join(' '),
  );
  // Pasted rather than typed: the driver types a few characters a second in this web view.
  await inPage(
    driver,
    (area, text) => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, text);
      area.dispatchEvent(new Event('input', { bubbles: true }));
    },
    field,
    paragraphs.join('\n\n'),
  );
  // Ctrl+Enter in the field is "Done editing".
  await field.sendKeys(Key.chord(Key.CONTROL, Key.ENTER));
  const own = '[role="region"][aria-label="Your text"]';
  let ownBlocks;
  await driver
    .wait(async () => (ownBlocks = await inPage(driver, (s) => [...document.querySelectorAll(`${s} [data-block]`)].map((b) => b.textContent), own)).length === paragraphs.length, 10_000)
    .catch(() => assert.fail(`the own text shows ${JSON.stringify(ownBlocks)}`));

  await press(driver, await button(driver, '[data-testid="reader-view"]', 'Display settings'));
  const focusSwitch = await driver.wait(
    () =>
      inPage(driver, () => {
        const label = [...document.querySelectorAll('[role="dialog"] label')].find((l) => l.firstElementChild?.textContent === 'Line focus');
        return label ? document.getElementById(label.htmlFor) : null;
      }),
    5_000,
    'no line focus switch in the display settings',
  );
  await press(driver, focusSwitch);
  await driver.wait(async () => (await focusSwitch.getAttribute('aria-checked')) === 'true', 5_000, 'line focus did not turn on');
  await driver.actions().sendKeys(Key.ESCAPE).perform();

  /** The band (the gap between the two dimmed parts) and the own column's scroll, in the page. */
  const state = () =>
    inPage(
      driver,
      (s) => {
        const scroller = document.querySelector(s);
        const dims = scroller.parentElement.querySelectorAll('.qm-rv-dim');
        if (dims.length < 2) return { band: null, scrollTop: scroller.scrollTop };
        const [above, below] = [...dims].map((dim) => dim.getBoundingClientRect());
        const band = { top: above.bottom, bottom: below.top };
        // The line under the band's middle.
        const x = scroller.getBoundingClientRect().left + scroller.clientWidth / 2;
        const caret = document.caretRangeFromPoint(x, (band.top + band.bottom) / 2);
        const block = caret?.startContainer.parentElement?.closest('[data-block]');
        const line = block ? block.textContent : null;
        // How far into its paragraph the band's line is.
        const into = block ? document.createRange() : null;
        into?.setStart(block, 0);
        into?.setEnd(caret.startContainer, caret.startOffset);
        const article = scroller.querySelector('article');
        return { band, line, at: into?.toString().length, scrollTop: scroller.scrollTop, lineHeight: parseFloat(getComputedStyle(article).lineHeight) };
      },
      own,
    );
  let seen;
  await driver.wait(async () => (seen = await state()).band?.bottom > seen.band.top, 5_000).catch(() => assert.fail(`no band: ${JSON.stringify(seen)}`));
  assert.ok(paragraphs.includes(seen.line), `the band lies over ${JSON.stringify(seen.line)}`);

  // A tap on the third paragraph puts the band over it.
  const third = await inPage(
    driver,
    (s) => {
      const block = document.querySelectorAll(`${s} [data-block]`)[2];
      block.scrollIntoView({ block: 'center' });
      return block;
    },
    own,
  );
  await press(driver, third);
  await driver.wait(async () => (seen = await state()).line === paragraphs[2], 5_000).catch(() => assert.fail(`the band did not move: ${JSON.stringify(seen)}`));

  const before = seen;
  await driver.actions().sendKeys(Key.ARROW_DOWN).perform();
  await driver.wait(async () => (seen = await state()).scrollTop !== before.scrollTop, 5_000, 'Down did not move the text');
  assert.ok(Math.abs(seen.scrollTop - before.scrollTop - before.lineHeight) <= 1, `Down scrolled ${seen.scrollTop - before.scrollTop} px for a line of ${before.lineHeight} px`);
  // The band stays where it was, over the next line of the paragraph.
  assert.ok(Math.abs(seen.band.top - before.band.top) <= 1, `the band moved from ${before.band.top} to ${seen.band.top} px`);
  assert.equal(seen.line, paragraphs[2]);
  assert.ok(seen.at > before.at, `the band's line is ${seen.at} characters into its paragraph, not past the ${before.at} of the line before`);

  // The top bar's button closes reader view whichever column is in use.
  await press(driver, await button(driver, '.top-toolbar', 'Immersive Reader'));
  await driver.wait(async () => (await readerViewShows(driver)) === null, 5_000, 'reader view stayed open');
  await closeBook(driver);
});
