// The answering form in the real program, as the student, with the clock of a school in Sydney:
// from the home page's tile to a new attempt, answers of every kind saved as they are given
// (a file through the file input), back after a restart; a program killed during a slow save loses
// nothing and sends nothing before the form is filled again; the hand-in is waiting to be graded.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { killProgram } from './support/local-store.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { waitUntil } from './session-helpers.mjs';

const SCIENCE = '65a0000000000000000000c2';
const EQUIPMENT = '65a0000000000000000000f8';

let platform;
let home;
let attemptId;

before(async () => {
  platform = await startFixedPlatform();
  home = installSignInStandIn(makeHome());
  // Eleven hours ahead of UTC in December: a day stored as the UTC time of its midnight is the
  // day before in UTC, so a day read back by its UTC date would be a day early.
  home.env.TZ = 'Australia/Sydney';
});
after(async () => {
  await platform?.stop();
  home?.remove();
});

const js = (driver, body, ...args) => driver.executeScript(body, ...args);
const question = (id) => `[data-question-id="${id}"]`;
const saveState = (driver) => js(driver, () => document.querySelector('[data-save-state]')?.getAttribute('data-save-state'));
const attemptPatches = (since) => platform.requests({ server: 'api', method: 'PATCH', path: `/api/ab/wc/attempt/${attemptId}`, ...(since === undefined ? {} : { since }) });
const storedAttempt = async () => (await platform.records('attempts')).find((attempt) => attempt.id === attemptId);
const storedAnswer = (attempt, contentId) => attempt.answers.find((answer) => answer.contentId === contentId);

async function startProgram() {
  const shell = await startShell(home);
  await waitUntil(shell.driver, () => js(shell.driver, (cloud) => !!document.querySelector(`[data-cloud-id="${cloud}"]`), SCIENCE), 45_000, 'the home page did not show');
  return shell;
}

/** From the home page's tile to the attempts page, then through the card named `card` into the form. */
async function openAttempt(driver, card) {
  const tile = `[data-cloud-id="${SCIENCE}"] [data-assessment-id="${EQUIPMENT}"] > button`;
  await waitUntil(driver, () => js(driver, (css) => !!document.querySelector(css), tile), 30_000, 'the tile did not show');
  // The home page may still be laying out its cards as the tile is pressed: press again until the
  // assessment opens.
  await waitUntil(
    driver,
    async () => {
      await js(driver, (css) => document.querySelector(css)?.scrollIntoView({ block: 'center' }), tile);
      await driver.findElement(By.css(tile)).click();
      await new Promise((r) => setTimeout(r, 1500));
      return js(driver, () => location.pathname.startsWith('/assessment/'));
    },
    20_000,
    'the tile did not open its assessment',
  );
  const button = By.css(`button[aria-label="${card}"]`);
  await waitUntil(driver, async () => (await driver.findElements(button)).length > 0, 20_000, `the card "${card}" did not show`);
  await driver.findElement(button).click();
  await waitUntil(driver, () => js(driver, () => /^\/attempt\/[0-9a-f]{24}$/.test(location.pathname)), 20_000, 'the attempt did not open');
  await waitUntil(driver, () => js(driver, () => document.querySelector('[data-testid="assessment-form"]')?.getAttribute('data-form-phase') === 'ready'), 20_000, 'the form was not ready');
  return js(driver, () => location.pathname.split('/').pop());
}

const shownAnswers = (driver) =>
  js(driver, () => {
    const q = (id) => `[data-question-id="${id}"]`;
    return {
      text: document.querySelector(`${q('e-text')} input`)?.value,
      number: document.querySelector(`${q('e-number')} input`)?.value,
      date: document.querySelector(`${q('e-date')} button`)?.textContent.trim(),
      slider: document.querySelector(`${q('e-slider')} [role="slider"]`)?.getAttribute('aria-valuenow'),
      files: [...document.querySelectorAll(`${q('e-file')} a`)].map((link) => link.textContent.trim()),
    };
  });

async function typeInto(driver, css, text) {
  const field = await driver.findElement(By.css(css));
  await field.click();
  await field.sendKeys(Key.END, text);
}

async function waitForSaved(driver, why) {
  await waitUntil(driver, async () => (await saveState(driver)) === 'saved', 20_000, why);
}

test('a new attempt from the tile: every kind of answer is saved as it is given and is back after a restart', async () => {
  const shell = await startProgram();
  const { driver } = shell;
  try {
    attemptId = await openAttempt(driver, 'Start New Attempt');
    assert.equal((await platform.requests({ server: 'api', method: 'POST', path: '/api/ab/wc/attempt' })).length, 1);

    await typeInto(driver, `${question('e-text')} input`, 'Filleting knife');
    await typeInto(driver, `${question('e-number')} input`, '6');
    // The 15th of the month the calendar opens on, picked in Sydney's time.
    await driver.findElement(By.css(`${question('e-date')} button`)).click();
    const day = By.xpath('//*[@data-day]//button[normalize-space(.)="15"]');
    await waitUntil(driver, async () => (await driver.findElements(day)).length > 0, 5_000, 'the calendar did not open');
    await driver.findElement(day).click();
    await waitUntil(driver, () => js(driver, () => !document.querySelector('[data-day]')), 5_000, 'the calendar did not close');
    const slider = await driver.findElement(By.css(`${question('e-slider')} [role="slider"]`));
    await slider.click();
    await slider.sendKeys(Key.ARROW_RIGHT);
    // The file input of the drop zone takes a path from WebKitWebDriver like any file chooser.
    const file = join(home.root, 'equipment checklist.pdf');
    writeFileSync(file, '%PDF-1.4 checklist');
    await driver.findElement(By.css(`${question('e-file')} input[type="file"]`)).sendKeys(file);
    await waitUntil(driver, async () => (await shownAnswers(driver)).files.includes('equipment checklist.pdf'), 20_000, 'the file was not listed');
    await waitForSaved(driver, 'the answers were not saved');

    const shown = await shownAnswers(driver);
    assert.match(shown.date, /^[A-Z][a-z]+ 15th, \d{4}$/);
    assert.equal(shown.slider, '6');
    const saved = await storedAttempt();
    assert.equal(storedAnswer(saved, 'e-text').answer, 'Filleting knife');
    assert.equal(storedAnswer(saved, 'e-number').answer, 6);
    assert.equal(storedAnswer(saved, 'e-slider').answer, 6);
    assert.equal(storedAnswer(saved, 'e-file').uploadIds.length, 1);
    // Stored as the instant of Sydney's midnight: the day before in UTC.
    const stored = new Date(storedAnswer(saved, 'e-date').answer);
    assert.equal(stored.getUTCHours(), 13);
    assert.equal(stored.getUTCDate(), 14);

    // A backup is a page download: it lands in the download folder.
    await driver.findElement(By.css('button[aria-label="Backup options"]')).click();
    const item = By.xpath('//*[@role="menuitem" and normalize-space(.)="Download backup"]');
    await waitUntil(driver, async () => (await driver.findElements(item)).length > 0, 5_000, 'the backup menu did not open');
    await driver.findElement(item).click();
    const downloads = join(home.root, 'Downloads');
    let backup;
    await waitUntil(
      driver,
      () => {
        const name = readdirSync(downloads).find((entry) => /^assessment-backup-\d{4}-\d{2}-\d{2}\.json$/.test(entry));
        try {
          backup = name && JSON.parse(readFileSync(join(downloads, name), 'utf8'));
        } catch {
          // Still being written.
        }
        return backup !== undefined;
      },
      15_000,
      'the backup was not downloaded',
    );
    assert.equal(backup.attemptId, attemptId);
    assert.equal(backup.answers.find((answer) => answer.contentId === 'e-text').answer, 'Filleting knife');
  } finally {
    await shell.stop();
  }

  const again = await startProgram();
  try {
    assert.equal(await openAttempt(again.driver, 'Attempt 1 - Continue Attempt'), attemptId);
    await waitUntil(again.driver, async () => (await shownAnswers(again.driver)).files.length === 1, 20_000, 'the file did not come back');
    const shown = await shownAnswers(again.driver);
    assert.deepEqual({ ...shown, date: undefined }, { text: 'Filleting knife', number: '6', date: undefined, slider: '6', files: ['equipment checklist.pdf'] });
    assert.match(shown.date, /^[A-Z][a-z]+ 15th, \d{4}$/, 'the same day after reopening');
  } finally {
    await again.stop();
  }
});

test('killed during a slow save, the program loses nothing and sends nothing before the form is filled again', async () => {
  const before = await storedAttempt();
  const shell = await startProgram();
  await openAttempt(shell.driver, 'Attempt 1 - Continue Attempt');
  const mark = await platform.mark();
  await platform.addFault({ server: 'api', method: 'PATCH', path: `/api/ab/wc/attempt/${attemptId}`, action: { kind: 'delay', ms: 4000 }, times: 1 });
  await typeInto(shell.driver, `${question('e-text')} input`, ', thin and flexible');
  await waitUntil(shell.driver, async () => (await attemptPatches(mark)).length === 1, 10_000, 'the save did not start');
  await killProgram(shell);
  await new Promise((r) => setTimeout(r, 4500));

  // The server holds the old answers or the new ones, never fewer.
  const after = await storedAttempt();
  assert.ok(['Filleting knife', 'Filleting knife, thin and flexible'].includes(storedAnswer(after, 'e-text').answer), storedAnswer(after, 'e-text').answer);
  for (const answer of before.answers) {
    if (answer.contentId === 'e-text') continue;
    assert.deepEqual(storedAnswer(after, answer.contentId)?.answer, answer.answer, answer.contentId);
  }

  const restart = await platform.mark();
  const again = await startProgram();
  try {
    await openAttempt(again.driver, 'Attempt 1 - Continue Attempt');
    assert.equal((await shownAnswers(again.driver)).text, storedAnswer(after, 'e-text').answer);
    await new Promise((r) => setTimeout(r, 2500));
    assert.deepEqual(await attemptPatches(restart), [], 'an untouched form sends nothing');
    const reads = (await platform.requests({ server: 'api', method: 'GET', path: `/api/ab/wc/attempt/${attemptId}`, since: restart })).length;
    assert.ok(reads >= 1, 'the attempt was read');
  } finally {
    await again.stop();
  }
});

test('handing the attempt in shows it as waiting to be graded', async () => {
  const shell = await startProgram();
  const { driver } = shell;
  try {
    await openAttempt(driver, 'Attempt 1 - Continue Attempt');
    const submit = By.xpath('//button[normalize-space(.)="Submit Online Assessment"]');
    await waitUntil(driver, () => js(driver, () => document.querySelector('button[data-ready]')?.getAttribute('data-ready') === 'true'), 10_000, 'the answers did not pass');
    await js(driver, () => document.querySelector('button[data-ready]').scrollIntoView({ block: 'center' }));
    await driver.findElement(submit).click();
    await waitUntil(driver, () => js(driver, (id) => location.pathname === `/assessment/${id}`, EQUIPMENT), 20_000, 'the attempts page did not come back');
    const card = By.css('button[aria-label="Attempt 1 - Waiting to be Graded"]');
    await waitUntil(driver, async () => (await driver.findElements(card)).length > 0, 20_000, 'the attempt was not waiting to be graded');
    const text = await driver.findElement(card).getText();
    // US English times without LANG: "Submitted: Dec 26, 2026, 09:15 AM".
    assert.match(text, /Submitted: [A-Z][a-z]{2} \d{1,2}, \d{4}, \d{2}:\d{2} [AP]M/);
    const stored = await storedAttempt();
    assert.equal(stored.submitted, true);
    assert.equal(storedAnswer(stored, 'e-text').answer.startsWith('Filleting knife'), true);
  } finally {
    await shell.stop();
  }
});
