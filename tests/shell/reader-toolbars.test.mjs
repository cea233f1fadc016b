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
import { installSignInStandIn } from './support/sign-in.mjs';
import { centreCell, textLayerOf } from './support/pdf-grid.mjs';
import { barsShown, openReader, press, setWindowWidth, tapPage, waitForBars } from './support/reader.mjs';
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
  installSignInStandIn(home);
  printFile = join(home.root, 'printed.pdf');
  home.env.VESSA_AUTOMATION_PRINT_TO = printFile;
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

async function openDemoReader(driver) {
  await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 1);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.includes('Quillmere Demo Reader'), 30_000, 'the book did not open');
  await driver.wait(async () => (await centreCell(driver)) === 1, 10_000, 'the book did not open on page 1');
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

test('at 1100 px both toolbars are pinned, the page read at 800 px stays in the middle, and a tap on the page leaves them out', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100);
  await waitForBars(driver, ['top', 'bottom'], 'pinned');
  assert.equal(await bookTitle(driver), 'Demo Reader');
  // The wider window fits the pages anew around the place the reader had: once the pages fill
  // the window's width between the pinned bars and two frames are drawn, the place is in view.
  await driver.wait(
    () =>
      driver.executeScript(() => {
        const pages = document.querySelector('[data-testid="pdf-scroll"]');
        const bar = document.querySelector('.top-toolbar');
        return pages.clientWidth === window.innerWidth && Math.abs(pages.getBoundingClientRect().top - bar.getBoundingClientRect().bottom) < 1;
      }),
    5_000,
    'the pages were not laid out between the pinned bars',
  );
  await driver.executeAsyncScript((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  assert.equal(await centreCell(driver), 1, 'widening the window moved the place');
  assert.equal(await driver.executeScript(() => document.querySelector('[data-testid="pdf-scroll"]').scrollLeft), 0, 'the first page is cut off');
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
    // "photo" is counted once too: the highlight of the word typed so far may still stand.
    await driver.wait(async () => (selected = await selectedMatch(driver)).length === 1 && selected[0].text === word, 10_000, `"${word}" is not highlighted`);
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

/** Chooses an entry of a row of the display settings, which shows above the bottom bar. */
async function chooseDisplaySetting(driver, row, entry) {
  await press(driver, await driver.findElement(By.css('.bottom-toolbar button[aria-label="Display settings"]')));
  await driver.wait(async () => (await driver.findElements(By.css('[data-testid="pdf-settings"]'))).length === 1, 5_000, 'no display settings');
  const choice = await driver.executeScript(
    (name, text) => {
      const label = [...document.querySelectorAll('[data-testid="pdf-settings"] label')].find((l) => l.textContent.trim() === name);
      const group = label && document.querySelector(`[aria-labelledby="${label.id}"]`);
      return group ? [...group.querySelectorAll('button')].find((b) => b.textContent.trim() === text) : null;
    },
    row,
    entry,
  );
  assert.ok(choice, `no "${entry}" in the row "${row}"`);
  await press(driver, choice);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await driver.wait(async () => (await driver.findElements(By.css('[data-testid="pdf-settings"]'))).length === 0, 5_000);
}

test('at 800 px with the bars out, a page typed into the page box of a vertical strip shows its top below the top bar', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 800, 600);
  if ((await barsShown(driver)).length === 0) await tapPage(driver, await centreCell(driver));
  await waitForBars(driver, ['top', 'bottom'], 'before choosing the flow');
  await chooseDisplaySetting(driver, 'Page Flow', 'Vertical');
  try {
    const box = await driver.findElement(By.css('.bottom-toolbar input[aria-label="Page"]'));
    await retype(driver, box, '2');
    await box.sendKeys(Key.ENTER);
    await driver.wait(async () => (await centreCell(driver)) === 4, 10_000, 'the page labelled 2 is not shown');
    const [barBottom, pageTop] = await driver.executeScript(() => [
      document.querySelector('.top-toolbar').getBoundingClientRect().bottom,
      document.querySelector('.qm-pdf-grid-cell[data-position="4"]').getBoundingClientRect().top,
    ]);
    assert.ok(pageTop >= barBottom - 0.5, `the page starts at ${pageTop}, under the bar ending at ${barBottom}`);
  } finally {
    await chooseDisplaySetting(driver, 'Page Flow', 'Horizontal');
  }
});

test('Notebook lists the teacher’s note shared with the class, finds it by its words, and takes the reader to its page', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100);
  await pressTopToolbarButton(driver, 'Notebook');
  const sheet = await driver.wait(async () => (await driver.findElements(By.css('[data-qm-sidebar][data-tour="reader.notebook"]')))[0], 10_000, 'the notebook did not open');
  const rows = () => driver.executeScript(() => [...document.querySelectorAll('[data-qm-sidebar] [data-notebook-entry]')].map((row) => row.innerText.replace(/\s+/g, ' ').trim()));
  await driver.wait(async () => (await rows()).length > 0, 10_000, 'the notebook listed nothing');
  assert.ok((await rows()).some((row) => row.includes('Tara Teacher Remember this chapter for the quiz.')), JSON.stringify(await rows()));

  const search = await sheet.findElement(By.css('input[aria-label="Search notes and comments"]'));
  await search.sendKeys('QUIZ remember');
  await driver.wait(async () => (await rows()).length === 1, 5_000, 'the search did not narrow the list to the note');
  await search.sendKeys(' nowhere');
  await driver.wait(async () => (await rows()).length === 0, 5_000, 'a word found nowhere still listed the note');
  assert.equal(await textOf(driver, await sheet.findElement(By.css('[role="status"]'))), 'Nothing matches your search.');
  await retype(driver, search, 'quiz');
  await driver.wait(async () => (await rows()).length === 1, 5_000);

  await press(driver, await sheet.findElement(By.css('[data-notebook-entry]')));
  await driver.wait(async () => (await driver.findElements(By.css('[data-qm-sidebar]'))).length === 0, 5_000, 'choosing the note left the sheet open');
  await driver.wait(async () => (await centreCell(driver)) === 3, 10_000, 'the note’s page 3 is not shown');
  // The note opens in page 3's thread strip; Escape closes it, as the next tests need the pages bare.
  const thread = await driver.wait(async () => (await driver.findElements(By.css('[data-thread-page="3"] [data-thread-expanded]')))[0], 10_000, 'the note’s thread did not open');
  assert.match(await textOf(driver, thread), /Remember this chapter for the quiz\./);
  assert.equal((await driver.findElements(By.css('#annotation-popover'))).length, 0, 'a card opened over the strip');
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await driver.wait(async () => (await driver.findElements(By.css('[data-thread-page]'))).length === 0, 5_000, 'Escape left the strip open');
});
