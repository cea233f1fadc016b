// Marking in the real program, as the demo teacher: from the assessment's overview into a
// handed-in attempt; a judgement is stored as it is given, and a note typed just before leaving
// the screen still reaches the platform. A highlight with a note placed on part of an answer is
// stored and shows in the student's report. A student's report exported as a PDF lands in the
// download folder with its fonts embedded and its text readable.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { waitUntil } from './session-helpers.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { demoSchool } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const { DEMO_ASSESSMENT_IDS } = await importTypeScript('tests/platform/src/seed/assessments.ts');
const { REPORT_ASSESSMENT_ID, REPORT_ATTEMPT_IDS } = await importTypeScript('tests/platform/src/seed/reportAssessment.ts');
const ENGLISH = '65a0000000000000000000c1';

const TEACHER = demoSchool('').accounts.find((account) => account.email === 'tara.teacher@demo-school.test');
const SAM = '65a0000000000000000000a1';
const HYGIENE = DEMO_ASSESSMENT_IDS.hygiene;

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  home = installSignInStandIn(makeHome(), { account: TEACHER });
});
after(async () => {
  await shell?.stop();
  await platform?.stop();
  home?.remove();
});

const js = (driver, body, ...args) => driver.executeScript(body, ...args);
const go = (driver, to) =>
  js(driver, (address) => {
    window.history.pushState({}, '', address);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, to);
const storedAnswer = async (attemptId, contentId) => (await platform.records('attempts')).find((attempt) => attempt.id === attemptId)?.answers.find((answer) => answer.contentId === contentId);

test('a teacher marks an answer and writes a note; both are stored, the note even when the screen is left at once', async () => {
  const attempt = (await platform.records('attempts')).find((record) => record.assessmentId === HYGIENE && record.userId === SAM && record.submitted && !record.isMarkingComplete);
  assert.ok(attempt, 'the seed holds a handed-in attempt of Sam');
  shell = await startShell(home);
  const { driver } = shell;
  await waitUntil(driver, () => js(driver, (cloud) => !!document.querySelector(`[data-cloud-id="${cloud}"]`), ENGLISH), 45_000, 'the home page did not show');

  // The assessment's page is the overview; its attempt cell opens the marking screen.
  await go(driver, `/assessment/${HYGIENE}`);
  const cell = `[data-testid="grading-overview"] tr[data-student="${SAM}"] button[data-tone]`;
  await waitUntil(driver, () => js(driver, (css) => !!document.querySelector(css), cell), 30_000, 'the overview did not show');
  await driver.findElement(By.css(cell)).click();
  await waitUntil(driver, () => js(driver, () => !!document.querySelector('[data-testid="grading-screen"]')), 30_000, 'the marking screen did not open');
  assert.equal(await js(driver, () => location.pathname), `/assessment/${HYGIENE}/grade/users/${SAM}/attempts/${attempt.id}`);

  const first = `[data-grading-question="${HYGIENE}-q1"]`;
  await waitUntil(driver, () => js(driver, (css) => !!document.querySelector(`${css} button[aria-label="Mark as satisfactory"]`), first), 20_000, 'the first question did not show');
  await js(driver, (css) => document.querySelector(`${css} button[aria-label="Mark as satisfactory"]`).click(), first);
  await waitUntil(driver, async () => (await storedAnswer(attempt.id, `${HYGIENE}-q1`))?.marks === 1, 15_000, 'the mark did not reach the platform');
  const status = await js(driver, () => document.querySelector('nav[aria-label="Questions"] button[data-question-target]')?.getAttribute('aria-label'));
  assert.equal(status, 'Question 1 - Satisfactory');

  // A note typed and the screen left straight away, before the editor's pause has passed.
  const editable = `${first} [contenteditable="true"]`;
  await js(driver, (css) => document.querySelector(`${css} [data-testid="student-answer"]`)?.scrollIntoView({ block: 'start' }), first);
  await waitUntil(driver, () => js(driver, (css) => !!document.querySelector(css), editable), 20_000, 'the notes editor did not start');
  const editor = await driver.findElement(By.css(editable));
  await editor.click();
  await editor.sendKeys('Good order of steps.');
  await go(driver, '/');
  await waitUntil(driver, async () => ((await storedAnswer(attempt.id, `${HYGIENE}-q1`))?.notes ?? '').includes('Good order of steps.'), 15_000, 'the note was lost on leaving');
  assert.equal((await storedAnswer(attempt.id, `${HYGIENE}-q1`)).marks, 1, 'the note kept the mark');
});

test('a teacher highlights part of an answer and leaves a note; it is stored and the report shows it', async () => {
  shell ??= await startShell(home);
  const { driver } = shell;
  const third = REPORT_ATTEMPT_IDS.third;
  await go(driver, `/assessment/${REPORT_ASSESSMENT_ID}/grade/users/${SAM}/attempts/${third}`);
  const view = '[data-grading-question="r-q3b"] [data-answer-annotator]';
  // The section's questions mount as they come near the view.
  await waitUntil(driver, () => js(driver, () => !!document.querySelector('[data-grading-question="r-q3b"]')?.scrollIntoView({ block: 'center' }) || !!document.querySelector('[data-grading-question="r-q3b"]')), 30_000, 'the section did not show');
  await waitUntil(driver, () => js(driver, (css) => !!document.querySelector(css), view), 30_000, 'the answer to annotate did not show');

  // The marker selects "oven gloves" in "Heat-resistant oven gloves" and lets go of the mouse.
  await js(driver, (css) => {
    const root = document.querySelector(css);
    root.scrollIntoView({ block: 'center' });
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    walker.nextNode();
    const node = walker.currentNode;
    const range = document.createRange();
    range.setStart(node, node.data.indexOf('oven'));
    range.setEnd(node, node.data.length);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    root.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
  }, view);
  const editor = '[data-testid="annotation-editor"]';
  await waitUntil(driver, () => js(driver, (css) => !!document.querySelector(css), editor), 10_000, 'the annotation popover did not open');
  await driver.findElement(By.css(`${editor} button[aria-label="Blue"]`)).click();
  await driver.findElement(By.css(`${editor} textarea`)).sendKeys('Yes: made for heat.');
  await js(driver, (css) => [...document.querySelectorAll(`${css} button`)].find((b) => b.textContent === 'Add Annotation').click(), editor);

  await waitUntil(driver, async () => (await storedAnswer(third, 'r-q3b'))?.annotations?.length === 1, 15_000, 'the annotation did not reach the platform');
  const [stored] = (await storedAnswer(third, 'r-q3b')).annotations;
  assert.deepEqual(
    { startOffset: stored.startOffset, endOffset: stored.endOffset, text: stored.text, color: stored.color, note: stored.note, markerNumber: stored.markerNumber },
    { startOffset: 15, endOffset: 26, text: 'oven gloves', color: 'blue', note: '<p>Yes: made for heat.</p>', markerNumber: 1 },
  );

  await go(driver, `/assessment/${REPORT_ASSESSMENT_ID}/grade/preview/student-report/${SAM}`);
  const mark = '[data-testid="student-report"] mark.qm-annotation-blue';
  await waitUntil(driver, () => js(driver, (css) => document.querySelector(css)?.textContent === 'oven gloves', mark), 30_000, 'the report did not show the highlight');
  await js(driver, (css) => document.querySelector(css).click(), mark);
  await waitUntil(driver, () => js(driver, () => document.querySelector('[data-testid="annotation-note"]')?.textContent?.includes('Yes: made for heat.')), 10_000, 'the note did not show');
});

test('a student report exported as a PDF lands in the download folder, its faces embedded and its text readable', async () => {
  shell ??= await startShell(home);
  const { driver } = shell;
  await go(driver, `/assessment/${REPORT_ASSESSMENT_ID}/grade/preview/student-report/${SAM}`);
  const button = '[data-testid="student-report"] header button';
  await waitUntil(driver, () => js(driver, (css) => [...document.querySelectorAll(css)].some((b) => b.textContent === 'Export PDF'), button), 30_000, 'the report did not show');
  await js(driver, (css) => [...document.querySelectorAll(css)].find((b) => b.textContent === 'Export PDF').click(), button);

  const file = join(home.root, 'Downloads', 'KS-R1_Kitchen Safety Review_Sam Student_2024.pdf');
  // The writer lays out with WebAssembly in the page; the file is whole once its size holds still.
  let size = -1;
  await waitUntil(
    driver,
    async () => {
      const failure = await js(driver, () => document.querySelector('[data-testid="student-report"] header [role="alert"]')?.textContent);
      if (failure) throw new Error(`the export failed: ${failure}`);
      if (!existsSync(file)) return false;
      const now = statSync(file).size;
      const done = now > 0 && now === size;
      size = now;
      return done;
    },
    60_000,
    `the report did not arrive in the download folder (${readdirSync(join(home.root, 'Downloads')).join(', ')})`,
  );
  const fonts = execFileSync('pdffonts', [file], { encoding: 'utf8' });
  assert.match(fonts, /\+Lato-Regular\b.*\byes\b/, fonts);
  assert.match(fonts, /\+DejaVuSans\b.*\byes\b/, fonts);
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  assert.match(text, /Student Report — Kitchen Safety Review/);
  assert.match(text, /2 \/ 2 ✓ Satisfactory/);
});
