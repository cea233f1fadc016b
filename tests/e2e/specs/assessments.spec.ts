import { expect, test, type Page } from '@playwright/test';
import { DEMO_ASSESSMENT_IDS, DEMO_CLOUD_IDS, DEMO_GROUP_ID, EXTRA_STUDENT_IDS } from '@quillmere/test-platform/seed';
import { withReaderApp } from '../support/readerApp.ts';

/**
 * Assessments in a browser build against the local platform: the student's tiles with their
 * statuses and the way into an assessment's frame and back, a group's order and its Retry, and the
 * teacher's class progress of the English class.
 */
const app = withReaderApp(5195);

const { safety, storage } = DEMO_ASSESSMENT_IDS;
const SAM = '65a0000000000000000000a1';
const english = (page: Page) => page.locator(`[data-testid="cloud-card"][data-cloud-id="${DEMO_CLOUD_IDS.english}"]`);
const tile = (page: Page, id: string) => english(page).locator(`[data-testid="assessment-tile"][data-assessment-id="${id}"] > button`);

async function signIn(page: Page, email: string, password: string) {
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', email);
  await page.fill('input[name=password]', password);
  await page.click('button[type=submit]');
  await expect(english(page)).toBeVisible({ timeout: 45_000 });
}
const signInStudent = (page: Page) => signIn(page, 'sam.student@demo-school.test', 'student-pass');
const signInTeacher = (page: Page) => signIn(page, 'tara.teacher@demo-school.test', 'teacher-pass');

test("the student's tiles show each status, and a tile opens the assessment's frame", async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await signInStudent(page);
  await expect(tile(page, safety)).toHaveAccessibleName('Workplace Safety Basics, In progress, Continue assessment');
  const group = english(page).getByTestId('assessment-group');
  await expect(group.getByRole('heading', { name: 'Kitchen Operations' })).toBeVisible();
  await expect(group).toContainText('3 assessments');
  // The group's order: sort orders 1 and 2, then the member without one; the draft and the
  // deleted member are not shown.
  await expect
    .poll(() => group.locator('[data-testid="assessment-tile"] > button').evaluateAll((tiles) => tiles.map((t) => t.getAttribute('aria-label'))))
    .toEqual([
      'Food Storage, Satisfactory, View feedback',
      'Personal Hygiene, Submitted, Awaiting marking',
      'Knife Skills, Not started, Ready to start',
    ]);
  await expect(group.locator('[data-testid="assessment-tile"]').first()).toContainText('Task 1');
  await expect(group.locator('[data-testid="assessment-tile"]').first()).toContainText('Score 2/2');
  // The grouped assessments get no tile of their own, and the card counts one group and one assessment.
  await expect(english(page).locator('[data-testid="assessment-tile"]')).toHaveCount(4);
  await expect(english(page)).toContainText('1 assessment group · 1 assessment');

  await tile(page, storage).click();
  await expect(page).toHaveURL(`${app.origin}/assessment/${storage}`);
  const toolbar = page.getByRole('toolbar', { name: 'Assessment' });
  await expect(toolbar.getByRole('heading')).toHaveText('Food Storage · Attempts');
  // The frame's heading; the attempts screen below it has a heading of its own.
  await expect(page.getByTestId('assessment-shell').getByRole('heading', { level: 2 }).first()).toHaveText('Food Storage');
  await expect(page.getByTestId('assessment-shell')).toContainText('SITXFSA005 · Year 9 English');
  await expect(page).toHaveTitle('Quillmere App | Assessment');

  // The latest graded attempt has the trainer's feedback.
  await toolbar.getByRole('button', { name: 'Trainer feedback' }).click();
  await expect(page.getByRole('dialog', { name: 'Trainer feedback' })).toContainText('Well done: clear and complete.');
});

test('five attempts read "Attempt 5" down to "Attempt 1", and Back scrolls home to the cloud', async ({ page }) => {
  await page.setViewportSize({ width: 800, height: 600 });
  await signInStudent(page);
  await expect(tile(page, safety)).toBeVisible();
  // The English card is second: the page is scrolled down to its assessments before one opens.
  const scrolled = await page.evaluate(() => {
    const container = document.getElementById('scroll-container')!;
    container.scrollTop = 240;
    return container.scrollTop;
  });
  expect(scrolled).toBe(240);
  await tile(page, safety).click();
  await expect(page).toHaveURL(`${app.origin}/assessment/${safety}`);

  await page.getByRole('toolbar', { name: 'Assessment' }).getByRole('button', { name: 'Attempts' }).click();
  const dialog = page.getByRole('dialog', { name: 'Attempts' });
  await expect(dialog).toContainText('5 attempts · Most recent first');
  const cards = dialog.getByTestId('attempt-card');
  await expect(cards).toHaveCount(5);
  await expect(cards.locator('span.qm-font-semibold')).toHaveText(['Attempt 5', 'Attempt 4', 'Attempt 3', 'Attempt 2', 'Attempt 1']);
  await expect(cards.first()).toContainText('In progress');
  await expect(cards.first()).toContainText(/Created (9 Mar 2024|Mar 9, 2024)/);
  await expect(cards.first()).toContainText('Continue attempt');
  await expect(cards.nth(1)).toContainText('Graded');
  await expect(cards.nth(1)).toContainText(/Submitted (8 Mar 2024|Mar 8, 2024)/);
  await expect(cards.nth(1)).toContainText('View feedback');
  await cards.nth(1).click();
  await expect(page).toHaveURL(/\/attempt\/[0-9a-f]{24}$/);
  await expect(page.getByRole('toolbar', { name: 'Assessment' }).getByRole('heading')).toHaveText('Workplace Safety Basics · View Feedback');

  await page.getByRole('button', { name: 'Back to clouds' }).click();
  await expect(page).toHaveURL(`${app.origin}/`);
  await expect(tile(page, safety)).toBeVisible();
  await expect.poll(() => page.evaluate(() => document.getElementById('scroll-container')!.scrollTop)).toBe(scrolled);
});

test("a group that fails to load says so and loads on Retry; an assessment's details show a stray % as written", async ({ page }) => {
  // The first load and the query cache's two retries.
  app.platform.faults.add({ server: 'api', path: `/api/qm/v14/assessment_group/${DEMO_GROUP_ID}`, times: 3, action: { kind: 'status', status: 503, body: { error: 'busy' } } });
  await signInStudent(page);
  const failed = english(page).getByRole('alert');
  await expect(failed).toHaveText('Unable to load assessment group.Retry', { timeout: 20_000 });
  await failed.getByRole('button', { name: 'Retry' }).click();
  await expect(english(page).getByTestId('assessment-group').locator('[data-testid="assessment-tile"]')).toHaveCount(3);

  await page.getByRole('button', { name: 'About Workplace Safety Basics' }).click();
  const details = page.getByRole('dialog', { name: 'Workplace Safety Basics' });
  await expect(details).toContainText('WS-01 / SITXWHS005');
  await expect(details).toContainText('Show that you can spot hazards and work safely. 100% effort!');
  await expect(details).toContainText('Answer every question in your own words.');
});

test('after an attempt changes, the tile shows its new status without a reload', async ({ page }) => {
  await signInStudent(page);
  await expect(tile(page, safety)).toHaveAccessibleName(/, In progress,/);
  await page.evaluate(() => ((window as unknown as { __qmSameDocument: boolean }).__qmSameDocument = true));
  await tile(page, safety).click();
  await expect(page.getByRole('toolbar', { name: 'Assessment' })).toBeVisible();

  // The student hands the draft in elsewhere (another device).
  const token = await page.evaluate(() => {
    const key = Object.keys(sessionStorage).concat(Object.keys(localStorage)).find((k) => k.startsWith('oidc.user:'))!;
    return JSON.parse(sessionStorage.getItem(key) ?? localStorage.getItem(key)!).access_token as string;
  });
  const draft = app.platform.store().assessments.searchAttempts(new URLSearchParams({ assessmentId: safety }), app.platform.seed.accounts[0]).find((a) => !a.submitted)!;
  const res = await fetch(`${app.platform.urls.api}/api/ab/wc/attempt/${draft.id}`, {
    method: 'PATCH',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ entity: 'Attempt', id: draft.id, studentUserId: SAM, submitted: true, submittedAt: Date.now() }),
  });
  expect(res.status).toBe(200);

  await page.getByRole('button', { name: 'Back to clouds' }).click();
  await expect(tile(page, safety)).toHaveAccessibleName('Workplace Safety Basics, Submitted, Awaiting marking');
  expect(await page.evaluate(() => (window as unknown as { __qmSameDocument?: boolean }).__qmSameDocument)).toBe(true);
});

test("a student on a trainer's attempt address lands on their own attempt address", async ({ page }) => {
  await signInStudent(page);
  const attemptId = '65a000000000000000000205';
  await page.evaluate((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/assessment/${safety}/grade/users/${SAM}/attempts/${attemptId}/form`);
  await expect(page).toHaveURL(`${app.origin}/attempt/${attemptId}`);
  await expect(page.getByRole('toolbar', { name: 'Assessment' }).getByRole('heading')).toHaveText('Workplace Safety Basics · Continue Attempt');
});

test("the teacher's class progress: figures, filters, cell names and the Start marking address", async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await signInTeacher(page);
  await expect(tile(page, safety)).toHaveAccessibleName('Workplace Safety Basics, View submissions, Open grading overview');
  await english(page).getByRole('radiogroup', { name: 'Cloud view' }).getByRole('radio', { name: 'Class progress' }).click();
  const progress = english(page).getByTestId('class-progress');
  await expect(progress.getByRole('table', { name: 'Student results for Year 9 English' })).toBeVisible({ timeout: 20_000 });

  // 12 cells: 3 handed in and waiting; 7 handed in or marked and not returned; two without attempt;
  // marked scores of 100 %, 50 % and 100 %.
  const start = progress.getByRole('button', { name: 'Start marking 3 task attempts' });
  await expect(start).toContainText('Start marking →');
  await expect(progress).toContainText('Submitted58%of all task attempts');
  await expect(progress).toContainText('Average score83%marked attempts only');
  await expect(progress).toContainText('Not started2task attempts');
  await expect(progress).toContainText('3 students · 4 assessments · Latest attempts.');
  await expect(progress.getByRole('columnheader')).toHaveText(['Student', 'Workplace Safety Basics', 'Food Storage', 'Personal Hygiene', 'Knife Skills', 'Avg.']);

  await expect(progress.getByRole('button', { name: 'Noor Haddad, Food Storage: Not yet satisfactory (1/2). Open attempt' })).toHaveText('1/2');
  await expect(progress.getByRole('button', { name: 'Noor Haddad, Personal Hygiene: Returned. Open attempt' })).toBeVisible();
  await expect(progress.getByRole('button', { name: 'Leo Park, Knife Skills: Not started. Open assessment' })).toHaveText('Not started');
  await expect(progress.getByRole('button', { name: 'Leo Park, Workplace Safety Basics: Satisfactory (6/6). Open attempt' })).toHaveAttribute('title', 'Satisfactory');

  const rows = () => progress.locator('tbody tr th');
  await progress.getByRole('radio', { name: 'Not yet satisfactory' }).click();
  await expect(rows()).toHaveText(['NHNoor Haddad']);
  await progress.getByRole('radio', { name: 'Needs marking' }).click();
  await expect(rows()).toHaveCount(3);
  await progress.getByRole('radio', { name: 'All students' }).click();

  // The first cell to mark, column by column: Noor's handed-in safety check.
  const [noorSafety] = app.platform.store().assessments.searchAttempts(new URLSearchParams({ assessmentId: safety, userId: EXTRA_STUDENT_IDS.noor }), app.platform.seed.accounts[1]);
  await start.click();
  await expect(page).toHaveURL(`${app.origin}/assessment/${safety}/grade/users/${EXTRA_STUDENT_IDS.noor}/attempts/${noorSafety.id}`);
  await expect(page.getByRole('toolbar', { name: 'Assessment' }).getByRole('heading')).toHaveText('Workplace Safety Basics · Grading');

  // No request of the program asked for every attempt of the service.
  expect(app.platform.log.requests({ path: '/api/ab/wc/attempt/all' })).toEqual([]);
});
