import { expect, test, type Page } from '@playwright/test';
import { readFileSync } from 'node:fs';
import type { Platform } from '@quillmere/test-platform';
import type { FaultAction } from '@quillmere/test-platform/in-process';
import { DEMO_CLOUD_IDS, FORM_ASSESSMENT_IDS, FORM_ATTEMPT_IDS } from '@quillmere/test-platform/seed';
import { dismissOpenInAppOffer, withReaderApp } from '../support/readerApp.ts';

type LoggedRequest = ReturnType<Platform['log']['requests']>[number];

/**
 * The answering form in a browser build against the local platform: what reaches the server and
 * when (one save per burst, each after a fresh read, one follow-up after a slow save, failures
 * shown and retried, a lost answer retried without a second answer, the trainer's note kept, a
 * hand-in during a slow save), the sections' messages, the paper alternative, backup and restore,
 * and the trainer's preview.
 */
const app = withReaderApp(5196);

const { handling, equipment } = FORM_ASSESSMENT_IDS;
const DRAFT: string = FORM_ATTEMPT_IDS.handlingDraft;
const attemptUrl = (id: string) => `/api/ab/wc/attempt/${id}`;

async function signIn(page: Page, email = 'sam.student@demo-school.test', password = 'student-pass') {
  await dismissOpenInAppOffer(page);
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', email);
  await page.fill('input[name=password]', password);
  await page.click('button[type=submit]');
  await expect(page.locator(`[data-testid="cloud-card"][data-cloud-id="${DEMO_CLOUD_IDS.science}"]`)).toBeVisible({ timeout: 45_000 });
}

async function openForm(page: Page, attemptId = DRAFT) {
  await page.goto(`${app.origin}/attempt/${attemptId}`);
  await expect(page.getByTestId('assessment-form')).toHaveAttribute('data-form-phase', 'ready', { timeout: 20_000 });
}

const question = (page: Page, id: string) => page.locator(`[data-question-id="${id}"]`);
const textbox = (page: Page, id: string) => question(page, id).getByRole('textbox');
const saveState = (page: Page) => page.locator('[data-save-state]');
/** The reads and writes of one attempt, in the order they reached the platform. */
const traffic = (attemptId = DRAFT) =>
  app.platform.log.requests({ server: 'api', path: attemptUrl(attemptId) }).filter((entry) => entry.method === 'GET' || entry.method === 'PATCH');
const patches = (attemptId = DRAFT) => traffic(attemptId).filter((entry) => entry.method === 'PATCH');
const storedAttempt = (attemptId = DRAFT) => app.platform.store().get('attempts', attemptId)! as Record<string, any>;
const storedAnswers = (contentId: string, attemptId = DRAFT) => (storedAttempt(attemptId).answers as Record<string, any>[]).filter((answer) => answer.contentId === contentId);
const sentAnswer = (body: unknown, contentId: string) => ((body as { answers: Record<string, any>[] }).answers ?? []).find((answer) => answer.contentId === contentId);
/**
 * A fault on the PATCHes of an attempt; answers its id. Chromium sends a request again on its own
 * when a kept-alive connection closes before any answer, so a lost connection stays lost until the
 * test lifts it; the other faults hit the next PATCH only.
 */
const patchFault = (action: FaultAction, attemptId = DRAFT) =>
  app.platform.faults.add({ server: 'api', path: attemptUrl(attemptId), method: 'PATCH', action, ...(action.kind === 'drop' || action.kind === 'applyThenDrop' ? {} : { times: 1 }) });

test('one save per burst of typing, each after one fresh read of the attempt', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  app.platform.log.clear();
  await textbox(page, 'h-text').pressSequentially('5 to 60', { delay: 60 });
  await question(page, 'h-number').getByRole('spinbutton').fill('4');
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'saved');
  await page.waitForTimeout(1500);
  expect(patches()).toHaveLength(1);

  await textbox(page, 'h-text').click();
  await textbox(page, 'h-text').press('End');
  await textbox(page, 'h-text').pressSequentially(' °C', { delay: 60 });
  await expect.poll(() => patches().length).toBe(2);
  const log = traffic();
  for (const patch of patches()) expect(log[log.indexOf(patch) - 1]?.method, 'a read just before each write').toBe('GET');
  const second = patches()[1]!;
  expect(sentAnswer(second.body, 'h-text')?.answer).toBe('5 to 60 °C');
  expect(sentAnswer(second.body, 'h-number')?.answer).toBe(4);
  expect((second.body as { submitted: boolean }).submitted).toBe(false);
});

test('changes during a slow save give exactly one later save with the latest text, never overlapping', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  app.platform.log.clear();
  patchFault({ kind: 'delay', ms: 4000 });
  await textbox(page, 'h-text').fill('first');
  await expect.poll(() => patches().length, { timeout: 5000 }).toBe(1);
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'saving');
  for (const text of ['first second', 'first second third']) {
    await textbox(page, 'h-text').fill(text);
    await page.waitForTimeout(1300);
  }
  expect(patches()).toHaveLength(1);
  await expect.poll(() => patches().length, { timeout: 10_000 }).toBe(2);
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'saved');
  await page.waitForTimeout(1500);
  expect(patches()).toHaveLength(2);
  const [first, second] = patches() as [LoggedRequest, LoggedRequest];
  expect(sentAnswer(second.body, 'h-text')?.answer).toBe('first second third');
  expect(Date.parse(second.time)).toBeGreaterThanOrEqual(Date.parse(first.answeredAt!));
  expect(storedAnswers('h-text')[0].answer).toBe('first second third');
});

test('a refused, lost, refusing or foreign answer shows "Save failed" with the values kept, and "Retry saving" saves them', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  const failures: [string, FaultAction][] = [
    ['a 500', { kind: 'status', status: 500 }],
    ['a dropped connection', { kind: 'drop' }],
    ['a 200 with an error', { kind: 'error200', error: 'Could not save' }],
    ['a gateway page', { kind: 'html' }],
  ];
  for (const [name, action] of failures) {
    const fault = patchFault(action);
    const text = `answer after ${name}`;
    await textbox(page, 'h-text').fill(text);
    await expect(saveState(page), name).toHaveAttribute('data-save-state', 'failed', { timeout: 10_000 });
    await expect(textbox(page, 'h-text')).toHaveValue(text);
    const before = patches().length;
    await page.waitForTimeout(2000);
    expect(patches().length, `${name}: no retry by itself`).toBe(before);
    app.platform.faults.remove(fault);
    await page.getByRole('button', { name: 'Retry saving' }).click();
    await expect(saveState(page), name).toHaveAttribute('data-save-state', 'saved');
    expect(storedAnswers('h-text')[0].answer).toBe(text);
  }
});

test('a save whose answer was lost, retried, leaves one answer per question', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  const fault = patchFault({ kind: 'applyThenDrop' });
  await textbox(page, 'h-text').fill('saved, but the answer was lost');
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'failed', { timeout: 10_000 });
  expect(storedAnswers('h-text')).toHaveLength(1);
  app.platform.faults.remove(fault);
  await page.getByRole('button', { name: 'Retry saving' }).click();
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'saved');
  const answers = storedAttempt().answers as Record<string, any>[];
  expect(new Set(answers.map((answer) => answer.contentId)).size).toBe(answers.length);
});

test("the trainer's note written between two saves is kept", async ({ page }) => {
  await signIn(page);
  await openForm(page);
  await textbox(page, 'h-text').fill('5 to 60 °C');
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'saved');
  app.platform.writeAnswerNotes(DRAFT, 'h-text', '<p>Check the upper limit.</p>');
  await textbox(page, 'h-text').fill('5 to 63 °C');
  await expect.poll(() => storedAnswers('h-text')[0].answer).toBe('5 to 63 °C');
  expect(storedAnswers('h-text')[0].notes).toBe('<p>Check the upper limit.</p>');
});

test('a new attempt starts once, and handing it in during a slow save leaves it handed in', async ({ page }) => {
  await signIn(page);
  await page.goto(`${app.origin}/assessment/${equipment}`);
  const start = page.getByRole('button', { name: 'Start New Attempt' });
  await start.dblclick();
  await page.waitForURL(/\/attempt\/[0-9a-f]{24}$/);
  const attemptId = page.url().split('/').pop()!;
  expect(app.platform.log.requests({ server: 'api', method: 'POST', path: '/api/ab/wc/attempt' })).toHaveLength(1);
  await expect(page.getByTestId('assessment-form')).toHaveAttribute('data-form-phase', 'ready', { timeout: 20_000 });

  await textbox(page, 'e-text').fill('Filleting knife');
  await question(page, 'e-number').getByRole('spinbutton').fill('6');
  await question(page, 'e-date').getByRole('button').click();
  await page.locator('[data-day] button').filter({ hasText: /^15$/ }).first().click();
  await question(page, 'e-slider').getByRole('slider').press('ArrowRight');
  await expect(saveState(page)).toHaveAttribute('data-save-state', 'saved');

  patchFault({ kind: 'delay', ms: 3000 }, attemptId);
  await textbox(page, 'e-text').fill('Filleting knife, thin and flexible');
  await expect.poll(() => patches(attemptId).length, { timeout: 5000 }).toBeGreaterThan(0);
  const before = patches(attemptId).length;
  await page.getByRole('button', { name: 'Submit Online Assessment' }).click();
  await expect(page.getByText('Attempt submitted successfully!')).toBeVisible({ timeout: 15_000 });
  await page.waitForURL(`${app.origin}/assessment/${equipment}`);
  await page.waitForTimeout(1500);
  const writes = patches(attemptId).slice(before - 1);
  expect(writes.map((entry) => (entry.body as { submitted: boolean }).submitted)).toEqual([false, true]);
  expect(Date.parse(writes[1].time)).toBeGreaterThanOrEqual(Date.parse(writes[0].answeredAt!));
  expect(storedAttempt(attemptId)).toMatchObject({ submitted: true });
  expect(storedAnswers('e-text', attemptId)[0].answer).toBe('Filleting knife, thin and flexible');
  await expect(page.getByRole('button', { name: /Waiting to be Graded/ })).toBeVisible();
});

test("the sections' messages show once the student tries to hand in", async ({ page }) => {
  await signIn(page);
  await openForm(page);
  await textbox(page, 'h-partial-a').fill('Peanuts');
  await question(page, 'h-choice').getByRole('button', { name: 'Answer this question' }).first().click();
  // The button shows it is not ready yet (aria-disabled) but still answers a press with what is missing.
  await page.getByRole('button', { name: 'Submit Online Assessment' }).click({ force: true });
  await expect(page.getByText('Please fix the validation errors before submitting')).toBeVisible();
  await expect(question(page, 'h-partial').locator('[data-section-message]')).toHaveText("Answer more questions in this section. You've completed 1 of the 2 required.");
  await expect(question(page, 'h-choice').locator('[data-section-message]')).toHaveText("Select more questions in this section. You've selected 1 of the 2 required.");
  await question(page, 'h-choice').getByRole('button', { name: 'Answer this question' }).first().click();
  await expect(question(page, 'h-choice').locator('[data-section-message]')).toHaveText('Answer all of the questions you selected. 2 selected questions still need an answer.');
  await expect(question(page, 'h-choice').getByText('Selection full — deselect another question to swap')).toBeVisible();
  expect(patches().every((entry) => (entry.body as { submitted: boolean }).submitted === false)).toBe(true);
});

test('the paper alternative: its documents, a completed one uploaded, and the hand-in', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  await page.getByRole('tab', { name: 'Offline Assessment Alternative' }).click();
  const documents = page.getByRole('tabpanel');
  await expect(documents.locator('li')).toHaveText([/Food handling check \(paper\)\.pdf\s*DEFAULT/, /Answer sheet\.pdf\s*DEFAULT/]);
  await page.getByTestId('completed-documents-input').setInputFiles({ name: 'my answers.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 answers') });
  await expect(documents.locator('[data-completed-document]')).toHaveText(/my answers\.pdf/);
  await expect.poll(() => (storedAttempt().completedOfflineDocuments ?? []).length).toBe(1);
  await page.getByRole('button', { name: 'Submit Offline Assessment' }).first().click();
  const dialog = page.getByRole('alertdialog', { name: 'Offline Document Submission' });
  await expect(dialog).toContainText('You will be assessed solely on the offline document(s) you have submitted.');
  await dialog.getByRole('button', { name: 'I Understand, Submit Assessment' }).click();
  await expect.poll(() => storedAttempt().submitted).toBe(true);
  expect(storedAttempt().completedOfflineDocuments[0]).toMatchObject({ fileName: 'my answers.pdf', mimeType: 'application/pdf' });
});

test('a backup downloads the answers, and restoring it brings them back and saves them', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  await textbox(page, 'h-text').fill('kept in the backup');
  await page.getByRole('button', { name: 'Backup options' }).click();
  const download = page.waitForEvent('download');
  await page.getByRole('menuitem', { name: 'Download backup' }).click();
  const file = await download;
  expect(file.suggestedFilename()).toMatch(/^assessment-backup-\d{4}-\d{2}-\d{2}\.json$/);
  const path = await file.path();
  const backup = JSON.parse(readFileSync(path, 'utf8'));
  expect(backup).toMatchObject({ version: 1, attemptId: DRAFT, moodleUserId: '65a0000000000000000000a1' });
  expect(backup.answers.find((answer: { contentId: string }) => answer.contentId === 'h-text').answer).toBe('kept in the backup');

  await textbox(page, 'h-text').fill('changed afterwards');
  await expect.poll(() => storedAnswers('h-text')[0]?.answer).toBe('changed afterwards');
  await page.getByTestId('restore-backup-input').setInputFiles(path);
  const dialog = page.getByRole('dialog', { name: 'Restore from backup' });
  await expect(dialog).toContainText('Answers Preview');
  await expect(dialog).toContainText('kept in the backup');
  await dialog.getByRole('button', { name: 'Restore Backup' }).click();
  await page.getByRole('alertdialog', { name: 'Confirm Restore' }).getByRole('button', { name: 'Yes, Restore Backup' }).click();
  await expect(page.getByText(/^Restored \d+ answers from backup$/)).toBeVisible();
  await expect(textbox(page, 'h-text')).toHaveValue('kept in the backup');
  await expect.poll(() => storedAnswers('h-text')[0]?.answer).toBe('kept in the backup');

  await page.getByTestId('restore-backup-input').setInputFiles({ name: 'broken.json', mimeType: 'application/json', buffer: Buffer.from('{"answers": 3}') });
  await expect(page.getByText('Failed to read backup file. Invalid file format.')).toBeVisible();
  await expect(textbox(page, 'h-text')).toHaveValue('kept in the backup');
});

test("the trainer's preview fills like the form but hands nothing in and saves nothing", async ({ page }) => {
  await signIn(page, 'tara.teacher@demo-school.test', 'teacher-pass');
  app.platform.log.clear();
  await page.goto(`${app.origin}/assessment/${handling}/grade/preview/form`);
  await expect(page.getByText('Teacher Preview Mode')).toBeVisible();
  await expect(page.getByTestId('assessment-form')).toHaveAttribute('data-form-phase', 'ready', { timeout: 20_000 });
  await textbox(page, 'h-text').fill('trying it out');
  await page.getByRole('button', { name: 'Submit Disabled (Preview Mode)' }).click({ force: true });
  await expect(page.getByText('Submission is disabled in preview mode')).toBeVisible();
  await page.waitForTimeout(1500);
  expect(app.platform.log.requests({ server: 'api', method: 'PATCH' })).toEqual([]);
});
