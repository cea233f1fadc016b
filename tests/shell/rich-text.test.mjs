// The assessment editors inside the real program, where editing runs on WebKit: typing, Tab in a
// paragraph and in a list, a paste from the system clipboard, the blanks' shared toolbar, and the
// HTML the editors export. The editors' page (the one the browser tests use) is bundled with its
// styles and put over the program's own page; it needs no platform.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { startWithPage } from './support/bundle.mjs';
import { chord, pressInView } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { richTextPageStyles } = await importTypeScript('tests/e2e/pages/rich-text/styles.ts');

let home;
let shell;

before(async () => {
  ({ home, shell } = await startWithPage('tests/e2e/pages/rich-text/main.tsx', richTextPageStyles(), '[data-question="rich"] [contenteditable="true"]', 'the editor'));
});
after(async () => {
  await shell?.stop();
  home?.remove();
});

const richEditor = (driver) => driver.findElement(By.css('[data-question="rich"] [contenteditable="true"]'));
const toolbarButton = (driver, scope, label) => driver.findElement(By.css(`${scope} [role="toolbar"] button[aria-label="${label}"], ${scope}[role="toolbar"] button[aria-label="${label}"]`));

/** What the editor of `key` last reported, once a report containing `text` has come. */
async function reportWith(driver, key, text) {
  let last = '';
  await driver
    .wait(async () => {
      last = await driver.executeScript((k) => {
        const reports = window.__qmEditors;
        const list = k === 'rich' ? reports.rich : (reports.blanks[k] ?? []);
        return list[list.length - 1] ?? '';
      }, key);
      return last.includes(text);
    }, 5_000)
    .catch(() => assert.fail(`the ${key} editor never reported ${JSON.stringify(text)}; its last report was ${last}`));
  return last;
}

const activeIsInside = (driver, selector) =>
  driver.executeScript((s) => document.querySelector(s)?.contains(document.activeElement) ?? false, selector);

test('typing, Tab and lists in the rich-text editor export the stored HTML', async () => {
  const { driver } = shell;
  const editor = await richEditor(driver);
  await pressInView(driver, editor);
  await editor.sendKeys('Rain falls');
  // Tab in a paragraph stays in the editor.
  await editor.sendKeys(Key.TAB);
  assert.equal(await activeIsInside(driver, '[data-question="rich"] [data-rich-text-editor]'), true, 'Tab left the editor');
  await editor.sendKeys(Key.ENTER);
  await pressInView(driver, await toolbarButton(driver, '[data-question="rich"]', 'Bullet list'));
  await editor.sendKeys('streams', Key.ENTER, 'rivers');
  await editor.sendKeys(Key.TAB);
  await driver.wait(
    async () => (await driver.executeScript(() => document.querySelector('[data-question="rich"] [contenteditable] ul ul li')?.textContent)) === 'rivers',
    5_000,
    'Tab did not indent the list item',
  );
  const html = await reportWith(driver, 'rich', 'rivers');
  assert.match(html, /^<p class="qm-mb-1"><span class="qm-text-base" style="white-space: pre-wrap;">Rain falls<\/span><\/p>/);
  assert.match(html, /<ul class="qm-ml-6 qm-mb-1 qm-list-\[disc\]"><li value="1">.*streams.*<ul class="qm-ml-6 qm-mb-1 qm-list-\[disc\]"><li value="1">.*rivers/);
  // On X11 Shift+Tab comes as a key WebKit cannot name; it still outdents and stays in the editor.
  await chord(driver, Key.SHIFT, Key.TAB);
  await reportWith(driver, 'rich', '<li value="2"><span class="qm-text-base" style="white-space: pre-wrap;">rivers');
  assert.equal(await activeIsInside(driver, '[data-question="rich"] [data-rich-text-editor]'), true, 'Shift+Tab left the editor');
});

test('HTML pasted from the clipboard keeps its colour and loses its font, handlers and script addresses', async () => {
  const { driver } = shell;
  // A piece of another page, selected and copied to the system clipboard with the keyboard.
  await driver.executeScript(() => {
    const source = document.createElement('div');
    source.id = 'copy-source';
    source.style.cssText = 'position: fixed; bottom: 0; left: 0; z-index: 20; background: white; font-family: serif; font-size: 30px;';
    source.innerHTML =
      '<span style="color: rgb(59, 130, 246); font-family: Georgia, serif; font-size: 28px" onmouseover="window.__pasteRan = 1">blue words</span> ' +
      '<a href="javascript:window.__pasteRan = 2">trap</a>';
    document.body.append(source);
    const range = document.createRange();
    range.selectNodeContents(source);
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  });
  await chord(driver, Key.CONTROL, 'c');
  const editor = await richEditor(driver);
  await pressInView(driver, editor);
  await editor.sendKeys(Key.chord(Key.CONTROL, Key.END), Key.ENTER);
  await chord(driver, Key.CONTROL, 'v');
  const html = await reportWith(driver, 'rich', 'blue words');
  const pasted = html.slice(html.lastIndexOf('<p'));
  assert.match(pasted, /color: rgb\(59, 130, 246\)/, pasted);
  assert.doesNotMatch(pasted, /font-family|font-size|onmouseover|javascript:/, pasted);
  assert.match(pasted, /trap/);
  assert.equal(await driver.executeScript(() => window.__pasteRan ?? null), null);
  await driver.executeScript(() => document.getElementById('copy-source').remove());
  // The editor goes on working after the paste.
  await editor.sendKeys(' after');
  await reportWith(driver, 'rich', ' after');
});

test('the shared toolbar formats the blank that has focus', async () => {
  const { driver } = shell;
  const blank = await driver.findElement(By.css('[data-blank-editor="form-answer-0"] [contenteditable="true"]'));
  await pressInView(driver, blank);
  await blank.sendKeys('sea');
  await blank.sendKeys(Key.chord(Key.CONTROL, 'a'));
  const bold = await driver.findElement(By.css('[data-shared-toolbar="true"][role="toolbar"] button[aria-label="Bold"]'));
  await pressInView(driver, bold);
  const html = await reportWith(driver, 'form-answer-0', '<strong');
  assert.match(html, /<strong class="qm-text-base qm-font-bold"[^>]*>sea<\/strong>/);
  assert.equal(await activeIsInside(driver, '[data-blank-editor="form-answer-0"]'), true, 'the blank lost focus to the toolbar');
});
