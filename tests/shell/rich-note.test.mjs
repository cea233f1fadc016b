// The rich note's form inside the real program, where editing runs on WebKit: typing with the
// toolbar, Tab in a list and out of the editor (Shift+Tab comes as a key WebKit cannot name on
// X11), a paste from the system clipboard, a table's add bar, and the form at two window widths.
// The form's page (the one the browser tests use) is bundled with its styles and put over the
// program's own page; it needs no platform.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { startWithPage } from './support/bundle.mjs';
import { chord, press, pressInView, setWindowWidth } from './support/reader.mjs';
import { stableShot, writeCapture } from './support/screens.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { richNotePageStyles } = await importTypeScript('tests/e2e/pages/rich-note/styles.ts');

let home;
let shell;

before(async () => {
  ({ home, shell } = await startWithPage('tests/e2e/pages/rich-note/main.tsx', richNotePageStyles(), '[data-rich-note-editor] [contenteditable="true"]', 'the note editor'));
});
after(async () => {
  await shell?.stop();
  home?.remove();
});

const noteEditor = (driver) => driver.findElement(By.css('[data-rich-note-editor] [contenteditable="true"]'));
const tool = (driver, label) => driver.findElement(By.css(`[data-rich-note-editor] [role="toolbar"] button[aria-label="${label}"]`));
const editorHtml = (driver) => driver.executeScript(() => document.querySelector('[data-rich-note-editor] [contenteditable]').innerHTML);
const focusInEditor = (driver) =>
  driver.executeScript(() => document.querySelector('[data-rich-note-editor] [contenteditable]').contains(document.activeElement));

/** The element of the editor matching `selector` whose text contains `text`. */
async function textIn(driver, selector, text) {
  const found = await driver.executeScript(
    (s, t) => [...document.querySelectorAll(`[data-rich-note-editor] [contenteditable] ${s}`)].find((e) => e.textContent.includes(t)) ?? null,
    selector,
    text,
  );
  assert.ok(found, `no ${selector} with ${JSON.stringify(text)} in ${await editorHtml(driver)}`);
  return found;
}

/** Keys typed where the focus is, as a pupil types them (an element's own send-keys may move the caret). */
const keys = (driver, ...sequence) => driver.actions().sendKeys(...sequence).perform();

const waitFor = (driver, check, message) => driver.wait(check, 5_000, message);

test('bold from the toolbar, a list nested and un-nested with Tab, and Tab out of a paragraph', async () => {
  const { driver } = shell;
  const editor = await noteEditor(driver);
  await pressInView(driver, editor);
  await chord(driver, Key.CONTROL, Key.END);
  await keys(driver, Key.ENTER, Key.ENTER, 'Clouds are ');
  await pressInView(driver, await tool(driver, 'Bold'));
  await keys(driver, 'water');
  await waitFor(driver, async () => /<strong class="qm-font-bold"[^>]*>water<\/strong>/.test(await editorHtml(driver)), 'Bold did not apply');
  assert.equal(await focusInEditor(driver), true, 'the toolbar took the focus');

  await pressInView(driver, await textIn(driver, 'li span', 'Condensation'));
  await keys(driver, Key.END, Key.TAB);
  await waitFor(
    driver,
    async () => (await driver.executeScript(() => document.querySelector('[data-rich-note-editor] li.qm-list-none ul li')?.textContent)) === 'Condensation',
    'Tab did not nest the item',
  );
  await chord(driver, Key.SHIFT, Key.TAB);
  await waitFor(
    driver,
    async () => (await driver.executeScript(() => document.querySelector('[data-rich-note-editor] li.qm-list-none'))) === null,
    'Shift+Tab did not un-nest the item',
  );
  assert.equal(await focusInEditor(driver), true, 'Shift+Tab in a list left the editor');

  // In a paragraph Tab moves on, out of the editor.
  await pressInView(driver, await textIn(driver, 'p span', 'moves water'));
  await keys(driver, Key.TAB);
  assert.equal(await focusInEditor(driver), false, 'Tab in a paragraph stayed in the editor');
});

test('HTML pasted from the clipboard keeps bold and colour and takes the note font and size', async () => {
  const { driver } = shell;
  await driver.executeScript(() => {
    const source = document.createElement('div');
    source.id = 'copy-source';
    source.style.cssText = 'position: fixed; bottom: 0; left: 0; z-index: 20; background: white;';
    source.innerHTML =
      '<b style="font-family: Georgia, serif; font-size: 34px">Hail</b> ' +
      '<span style="color: rgb(34, 197, 94); font-size: 28px" onmouseover="window.__pasteRan = 1">falls</span>';
    document.body.append(source);
    const range = document.createRange();
    range.selectNodeContents(source);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  });
  await chord(driver, Key.CONTROL, 'c');
  const editor = await noteEditor(driver);
  await pressInView(driver, editor);
  await chord(driver, Key.CONTROL, Key.END);
  await keys(driver, Key.ENTER);
  await chord(driver, Key.CONTROL, 'v');
  await waitFor(driver, async () => (await editorHtml(driver)).includes('falls'), 'nothing was pasted');
  await driver.executeScript(() => document.getElementById('copy-source').remove());
  const html = await editorHtml(driver);
  const pasted = html.slice(html.lastIndexOf('<p'));
  assert.match(pasted, /<strong class="qm-font-bold"[^>]*>[^<]*Hail<\/strong>/, pasted);
  assert.match(pasted, /color: rgb\(34, 197, 94\)/, pasted);
  assert.doesNotMatch(pasted, /font-family|font-size|onmouseover/, pasted);
});

test('a table gets a row from its add bar; the form at 800 and 1100 px', async () => {
  const { driver } = shell;
  const editor = await noteEditor(driver);
  await pressInView(driver, editor);
  await chord(driver, Key.CONTROL, Key.END);
  await pressInView(driver, await tool(driver, 'Insert table'));
  const rows = () => driver.executeScript(() => document.querySelectorAll('[data-rich-note-editor] table tr').length);
  await waitFor(driver, async () => (await rows()) === 5, 'no table of 5 rows');
  const lastCell = await driver.findElement(By.css('[data-rich-note-editor] table tr:last-child td'));
  await driver.executeScript((e) => e.scrollIntoView({ block: 'center' }), lastCell);
  await driver.actions().move({ origin: lastCell }).perform();
  const addRow = await driver.wait(async () => (await driver.findElements(By.css('button[aria-label="Add row"]')))[0], 5_000, 'no add bar');
  await press(driver, addRow);
  await waitFor(driver, async () => (await rows()) === 6, 'the add bar did not add a row');

  await pressInView(driver, await driver.findElement(By.css('[data-rich-note-editor] table tr:first-child td')));
  for (const width of [800, 1100]) {
    await setWindowWidth(driver, width);
    await driver.executeScript(() => window.scrollTo(0, 0));
    writeCapture(`rich-note-form-${width}`, await stableShot(driver));
  }
});
