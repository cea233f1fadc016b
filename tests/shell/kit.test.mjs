// Focus in the UI kit's dialogs inside the real program, where the focus traps run on WebKit: Tab
// and Shift+Tab stay inside an open dialog, and closing it gives focus back to what opened it. The
// kits' gallery (the page the browser tests use) is bundled with its styles and put over the
// program's own page; it needs no platform.

import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { bundlePageWithStyles, injectBundle, injectStyles } from './support/bundle.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { kitPageStyles } = await importTypeScript('tests/e2e/pages/kit/styles.ts');

const POPUP_ROOT = 'body > div.quillmere-ui.quillmere-ui-reset[data-qm-popup-root]';

let home;
let shell;

before(async () => {
  const [page] = await Promise.all([
    bundlePageWithStyles('tests/e2e/pages/kit/main.tsx', kitPageStyles()),
    (async () => {
      home = makeHome();
      shell = await startShell(home);
    })(),
  ]);
  await injectStyles(shell.driver, page.css);
  // The bundle is built as the client's is (tree-shaken): what the gallery throws while it renders
  // is kept for the failure message.
  await shell.driver.executeScript(() => {
    window.__galleryErrors = [];
    addEventListener('error', (event) => window.__galleryErrors.push(String(event.message)));
  });
  await injectBundle(shell.driver, page.js);
  await shell.driver
    .wait(() => shell.driver.executeScript(() => document.querySelectorAll('#gallery-root [data-family]').length > 0), 20_000)
    .catch(async () => assert.fail(`the gallery did not render: ${await shell.driver.executeScript(() => window.__galleryErrors.join('; '))}`));
});
after(async () => {
  await shell?.stop();
  home?.remove();
});

/** Where focus is: whether it is inside the dialog `dialogTestId`, and the focused control's label. */
const focus = (dialogTestId) =>
  shell.driver.executeScript((selector) => {
    const active = document.activeElement;
    const dialog = document.querySelector(selector);
    return {
      inDialog: Boolean(dialog?.contains(active)),
      dialogOpen: Boolean(dialog),
      label: active?.getAttribute('aria-label') ?? active?.textContent?.trim() ?? '',
    };
  }, `${POPUP_ROOT} [data-testid="${dialogTestId}"]`);

async function waitForFocus(dialogTestId, wanted, message) {
  let last;
  await shell.driver.wait(
    async () => {
      last = await focus(dialogTestId);
      return Object.entries(wanted).every(([key, value]) => last[key] === value);
    },
    5_000,
  ).catch(() => assert.fail(`${message}: focus is ${JSON.stringify(last)}`));
}

const press = (key) => shell.driver.actions().sendKeys(key).perform();
const pressShiftTab = () => shell.driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();

/** Focuses the gallery's button named `name` (as a keyboard user reaches it) and presses Enter. */
async function openWith(name) {
  await shell.driver.executeScript((text) => {
    const button = [...document.querySelectorAll('#gallery-root button')].find((b) => b.textContent.trim() === text);
    button.scrollIntoView({ block: 'center' });
    button.focus();
  }, name);
  await waitForFocus('none', { label: name }, `the ${name} button did not take focus`);
  await press(Key.ENTER);
}

describe('focus in the kit dialogs', () => {
  const cases = [
    {
      name: 'the dialog starts on its field, keeps Tab and Shift+Tab inside itself, and Escape gives focus back',
      trigger: 'Open dialog',
      dialog: 'dialog',
      first: 'Cloud name',
      // Further round than the dialog has controls, both ways.
      keys: ['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab'],
      seen: ['Close', 'Cloud name', 'Save'],
      close: Key.ESCAPE,
    },
    {
      name: 'the dialog closed by its own Save button gives focus back',
      trigger: 'Open dialog',
      dialog: 'dialog',
      first: 'Cloud name',
      keys: [],
      seen: [],
      closeButton: 'Save',
    },
    {
      name: 'the alert dialog starts on its cancel action, traps focus, and its cancel gives focus back',
      trigger: 'Delete',
      dialog: 'alert-dialog',
      first: 'Keep',
      keys: ['Tab', 'Tab', 'Tab', 'Shift+Tab'],
      seen: ['Delete it', 'Keep'],
      // Enter then presses Keep, where Shift+Tab came back to.
      last: 'Keep',
      close: Key.ENTER,
    },
  ];

  for (const c of cases) {
    test(c.name, async () => {
      await openWith(c.trigger);
      await waitForFocus(c.dialog, { dialogOpen: true, inDialog: true, label: c.first }, 'the dialog did not take focus');
      const seen = new Set();
      let now;
      for (const key of c.keys) {
        await (key === 'Tab' ? press(Key.TAB) : pressShiftTab());
        now = await focus(c.dialog);
        assert.ok(now.inDialog, `focus left the dialog after ${key}: ${JSON.stringify(now)}`);
        seen.add(now.label);
      }
      assert.deepEqual([...seen].sort(), c.seen);
      if (c.last) assert.equal(now.label, c.last);
      if (c.closeButton) {
        const button = await shell.driver.findElement(
          By.xpath(`//*[@data-testid="${c.dialog}"]//button[normalize-space(.)="${c.closeButton}"]`),
        );
        await button.click();
      } else {
        await press(c.close);
      }
      await waitForFocus(c.dialog, { dialogOpen: false, label: c.trigger }, 'focus did not come back to the trigger');
    });
  }
});
