// The reader's toolbars, find and printing in the real program, signed in as the demo student on
// "Demo Reader": six pages labelled i, ii, 1 to 4, printable, with known words on known pages.
//
// Under automation the program prints without a dialog into the PDF file that
// VESSA_AUTOMATION_PRINT_TO names and says so in its output; the pages of that file are counted
// with the PDF renderer.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { useSignInStandIn } from './support/sign-in.mjs';
import { centreCell, textLayerOf } from './support/pdf-grid.mjs';
import { openReader } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const { DEMO_PDF_WORDS } = await importTypeScript('tests/platform/src/fixtures/pdf.ts');

let platform;
let home;
let shell;
let printFile;

before(async () => {
  platform = await startFixedPlatform();
  home = makeHome({ captureOutput: true });
  useSignInStandIn(home);
  printFile = join(home.root, 'printed.pdf');
  home.env.VESSA_AUTOMATION_PRINT_TO = printFile;
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

async function setWindowWidth(driver, width) {
  await driver.manage().window().setRect({ width, height: 800 });
  await driver.wait(async () => (await driver.executeScript('return innerWidth')) === width, 5_000, `the window is not ${width} px wide`);
}

async function openDemoReader(driver) {
  await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 1);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.includes('Quillmere Demo Reader'), 30_000, 'the book did not open');
  await driver.wait(async () => (await centreCell(driver)) === 1, 10_000, 'the book did not open on page 1');
}

/** Which of the two bars are out, "top", "bottom", both or neither; a bar still sliding counts as neither. */
const barsShown = (driver) =>
  driver.executeScript(() =>
    ['top', 'bottom'].filter((edge) => {
      const bar = document.querySelector(`.${edge}-toolbar[data-state="open"]`);
      if (!bar) return false;
      const box = bar.getBoundingClientRect();
      return edge === 'top' ? box.top >= -0.5 : box.bottom <= window.innerHeight + 0.5;
    }),
  );

async function waitForBars(driver, expected, why) {
  let shown;
  await driver
    .wait(async () => JSON.stringify((shown = await barsShown(driver))) === JSON.stringify(expected), 5_000)
    .catch(() => assert.fail(`${why}: the bars shown are ${JSON.stringify(shown)}, not ${JSON.stringify(expected)}`));
  // A bar that goes slides out for 250 ms before it leaves the page.
  if (expected.length < 2) {
    await driver.wait(
      async () => (await driver.findElements(By.css('.top-toolbar, .bottom-toolbar'))).length === expected.length,
      2_000,
      `${why}: a hidden bar stayed on the page`,
    );
  }
}

const clickAt = (driver, { x, y }) => driver.actions().move({ x, y, origin: 'viewport' }).click().perform();

// Where the last tap landed: the next one goes elsewhere, since two clicks on one spot in quick
// succession are a double click, which selects a word, and a click that makes a selection leaves
// the toolbars as they are.
let lastTap;

/** Clicks a spot of the page at `position` that holds no link or control, as a reader taps it. */
async function tapPage(driver, position) {
  const spot = await driver.executeScript(
    (p, last) => {
      const cell = document.querySelector(`.qm-pdf-grid-cell[data-position="${p}"]`);
      const box = cell.getBoundingClientRect();
      for (const [fx, fy] of [[0.5, 0.8], [0.2, 0.9], [0.8, 0.6], [0.5, 0.5]]) {
        const x = Math.round(box.left + box.width * fx);
        const y = Math.round(box.top + box.height * fy);
        if (last && Math.hypot(x - last.x, y - last.y) < 20) continue;
        const hit = document.elementFromPoint(x, y);
        if (hit && cell.contains(hit) && !hit.closest('a, button, [role="button"], input')) return { x, y };
      }
      return null;
    },
    position,
    lastTap ?? null,
  );
  assert.ok(spot, `no plain spot on page ${position}`);
  lastTap = spot;
  await clickAt(driver, spot);
}

/**
 * Taps the page and waits until the page has handled that click and drawn two frames after it: by
 * then a toolbar that the tap hid would already be marked closed.
 */
async function tapPageAndLetItSettle(driver, position) {
  await driver.executeScript(() => {
    // Registered after the reader's own click listener on the document, so it runs after it.
    window.__qm_tapHandled = new Promise((resolve) =>
      document.addEventListener('click', () => requestAnimationFrame(() => requestAnimationFrame(resolve)), { once: true }),
    );
  });
  await tapPage(driver, position);
  await driver.executeAsyncScript((done) => window.__qm_tapHandled.then(() => done()));
}

/**
 * Presses an element with the pointer at its centre. WebKit's WebDriver takes an element whose own
 * overflow is hidden for one that is not shown, so its element click and text refuse parts of the
 * bars that a reader sees; the pointer and the page's own text go by what is on screen.
 */
async function press(driver, element) {
  const centre = await driver.executeScript((e) => {
    const box = e.getBoundingClientRect();
    return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
  }, element);
  await clickAt(driver, centre);
}

const textOf = (driver, element) => driver.executeScript((e) => e.innerText.trim(), element);
const valueOf = (driver, element) => driver.executeScript((e) => e.value, element);

/** Types `text` over whatever the field holds, as a reader who selects it all first. */
async function retype(driver, field, text) {
  await driver.executeScript((e) => e.select(), field);
  await field.sendKeys(text);
}

const pressTopToolbarButton = async (driver, label) =>
  press(driver, await driver.findElement(By.css(`.top-toolbar [role="toolbar"] button[aria-label="${label}"]`)));
const bookTitle = async (driver) => textOf(driver, await driver.findElement(By.css('.top-toolbar h1')));

test('at 800 px the toolbars stay in until a tap on the page brings them out, and another tap hides them', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 800);
  await openDemoReader(driver);
  await waitForBars(driver, [], 'on opening');
  await tapPage(driver, 1);
  await waitForBars(driver, ['top', 'bottom'], 'after the first tap');
  await tapPage(driver, 1);
  await waitForBars(driver, [], 'after the second tap');
});

test('at 1100 px both toolbars are pinned and a tap on the page leaves them out', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100);
  await waitForBars(driver, ['top', 'bottom'], 'pinned');
  assert.equal(await bookTitle(driver), 'Demo Reader');
  // The pages are laid out below the top bar, not under it.
  const [barBottom, pagesTop] = await driver.executeScript(() => [
    document.querySelector('.top-toolbar').getBoundingClientRect().bottom,
    document.querySelector('[data-testid="pdf-scroll"]').getBoundingClientRect().top,
  ]);
  assert.ok(pagesTop >= barBottom - 0.5, `the pages start at ${pagesTop}, under the bar ending at ${barBottom}`);
  await tapPageAndLetItSettle(driver, 1);
  assert.deepEqual(await barsShown(driver), ['top', 'bottom']);
});

/** The selected match of the search, with the grid cell it lies in. */
const selectedMatch = (driver) =>
  driver.executeScript(() => {
    const matches = [...document.querySelectorAll('.qm-pdf-grid-cell .textLayer .highlight.selected')];
    return matches.map((m) => ({ text: m.textContent, position: Number(m.closest('.qm-pdf-grid-cell').dataset.position) }));
  });

test('Search counts a known word, shows its page with the match highlighted, and Escape closes the bar', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100);
  await pressTopToolbarButton(driver, 'Search');
  const field = await driver.wait(async () => (await driver.findElements(By.css('input[aria-label="Search this book"]')))[0], 5_000);
  assert.equal(await driver.switchTo().activeElement().getAttribute('aria-label'), 'Search this book', 'the field has the focus');
  const counter = async () => textOf(driver, await driver.findElement(By.css('[data-testid="search-match-status"]')));

  for (const [word, page] of Object.entries(DEMO_PDF_WORDS)) {
    await retype(driver, field, word);
    assert.equal(await valueOf(driver, field), word);
    await driver.wait(async () => (await counter()) === '1 of 1', 10_000, `"${word}" was not counted once: ${await counter()}`);
    await driver.wait(async () => (await centreCell(driver)) === page, 10_000, `page ${page} with "${word}" is not shown`);
    let selected;
    await driver.wait(async () => (selected = await selectedMatch(driver)).length === 1, 10_000, `"${word}" is not highlighted`);
    assert.deepEqual(selected, [{ text: word, position: page }]);
  }

  await field.sendKeys(Key.ESCAPE);
  await driver.wait(async () => (await driver.findElements(By.css('[role="search"]'))).length === 0, 5_000, 'Escape left the bar open');
  assert.equal(await bookTitle(driver), 'Demo Reader');
  await driver.wait(async () => (await selectedMatch(driver)).length === 0, 5_000, 'the highlight stayed after closing');
  // The next search starts from nothing.
  await pressTopToolbarButton(driver, 'Search');
  const reopened = await driver.wait(async () => (await driver.findElements(By.css('input[aria-label="Search this book"]')))[0], 5_000);
  assert.equal(await valueOf(driver, reopened), '');
  await reopened.sendKeys(Key.ESCAPE);
  await driver.wait(async () => (await driver.findElements(By.css('[role="search"]'))).length === 0, 5_000);
});

const printDialog = (driver) => driver.findElements(By.css('[role="dialog"][aria-label="Print PDF"]')).then((found) => found[0]);
const dialogButton = (dialog, label) => dialog.findElement(By.xpath(`.//button[normalize-space(text())="${label}"]`));
const printedLines = () => home.output().split('\n').filter((line) => line.startsWith(`[vessa] printed to ${printFile}`));

async function pagesInPrintedFile() {
  const document = await getDocument({ data: new Uint8Array(readFileSync(printFile)) }).promise;
  try {
    return document.numPages;
  } finally {
    await document.destroy();
  }
}

test('Print refuses pages the book does not allow, then prints exactly the chosen pages into the file', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100);
  const choices = [
    { entry: '2,4-5', pages: 3 },
    { entry: 'All', pages: 6 },
  ];
  for (const { entry, pages } of choices) {
    await pressTopToolbarButton(driver, 'Print');
    const dialog = await driver.wait(() => printDialog(driver), 5_000, 'no "Print PDF" dialog');
    assert.match(await textOf(driver, dialog), /Printable Pages:\s*1-6/);
    const field = await driver.wait(async () => (await dialog.findElements(By.css('input[aria-label="Pages"]')))[0], 10_000);
    await driver.wait(async () => (await dialog.findElements(By.xpath('.//button[text()="Select"]'))).length === 1, 10_000, 'the frame never got ready');

    // A page the book does not have is refused and the dialog stays.
    await field.sendKeys('7');
    await press(driver, await dialogButton(dialog, 'Select'));
    assert.equal(await textOf(driver, await dialog.findElement(By.css('[role="alert"]'))), 'Please only print the allowed pages.');

    if (entry === 'All') await press(driver, await dialogButton(dialog, 'All'));
    else await retype(driver, field, entry);
    assert.equal(await valueOf(driver, field), entry === 'All' ? '1-6' : entry);
    await press(driver, await dialogButton(dialog, 'Select'));
    await driver.wait(async () => (await textOf(driver, dialog)).includes('Finished Rendering!'), 30_000, 'the pages did not render');

    const printedBefore = printedLines().length;
    await press(driver, await dialogButton(dialog, 'Print'));
    await driver.wait(() => printedLines().length > printedBefore, 30_000, `nothing was printed:\n${home.output().slice(-2000)}`);
    assert.equal(await pagesInPrintedFile(), pages, `"${entry}" printed the wrong number of pages`);

    await press(driver, await dialogButton(dialog, 'Close'));
    await driver.wait(async () => (await printDialog(driver)) === undefined, 5_000, 'Close left the dialog open');
  }
  assert.doesNotMatch(home.output(), /\[vessa\] printing to .* failed/);
});
