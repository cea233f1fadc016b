import { execFileSync } from 'node:child_process';
import { expect, test, type Page } from '@playwright/test';
import { DEMO_ASSESSMENT_IDS, DEMO_CLOUD_IDS, EXTRA_STUDENT_IDS, REPORT_ASSESSMENT_ID, REPORT_ATTEMPT_IDS } from '@quillmere/test-platform/seed';
import { dismissOpenInAppOffer, withReaderApp } from '../support/readerApp.ts';

/**
 * A trainer marks handed-in attempts in a browser build against the local platform: from the
 * overview into an attempt, each mark stored as it is given, completion refused until every mark
 * and the general feedback are there, then one "graded" update and the next student; a backup of
 * another attempt refused; a failed save kept and sent again; a paper submission completed on
 * its result; the newest handed-in attempt sent back as a draft; a student's report across attempts;
 * a highlight with a note on part of an answer, seen again in the report.
 */
const app = withReaderApp(5204);

const { hygiene, safety } = DEMO_ASSESSMENT_IDS;
const SAM = '65a0000000000000000000a1';
const { noor: NOOR, leo: LEO } = EXTRA_STUDENT_IDS;
const english = (page: Page) => page.locator(`[data-testid="cloud-card"][data-cloud-id="${DEMO_CLOUD_IDS.english}"]`);

type Stored = Record<string, any>;
const attemptsOf = (assessmentId: string, userId: string) =>
  app.platform
    .store()
    .all('attempts')
    .filter((attempt) => attempt.assessmentId === assessmentId && attempt.userId === userId) as Stored[];
const handedIn = (assessmentId: string, userId: string) => attemptsOf(assessmentId, userId).find((attempt) => attempt.submitted && !attempt.isMarkingComplete)!;
const stored = (id: string) => app.platform.store().get('attempts', id) as Stored;
const patches = (id: string) => app.platform.log.requests({ server: 'api', method: 'PATCH', path: `/api/ab/wc/attempt/${id}` });
const question = (page: Page, id: string) => page.locator(`[data-grading-question="${id}"]`);

async function signInTeacher(page: Page) {
  await page.setViewportSize({ width: 1100, height: 900 });
  await dismissOpenInAppOffer(page);
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', 'tara.teacher@demo-school.test');
  await page.fill('input[name=password]', 'teacher-pass');
  await page.click('button[type=submit]');
  await expect(english(page)).toBeVisible({ timeout: 45_000 });
}

async function openGrading(page: Page, assessmentId: string, userId: string, attemptId: string) {
  await page.goto(`${app.origin}/assessment/${assessmentId}/grade/users/${userId}/attempts/${attemptId}`);
  await expect(page.getByTestId('grading-screen')).toBeVisible({ timeout: 20_000 });
}

test('a trainer marks an attempt from the overview, completes it, and moves to the next student', async ({ page }) => {
  const sams = handedIn(hygiene, SAM);
  const leos = handedIn(hygiene, LEO);
  await signInTeacher(page);
  await english(page).locator(`[data-testid="assessment-tile"][data-assessment-id="${hygiene}"] > button`).click();
  const overview = page.getByTestId('grading-overview');
  await expect(overview.getByRole('heading', { name: 'Student Attempts Overview' })).toBeVisible({ timeout: 20_000 });
  const samRow = overview.locator(`tr[data-student="${SAM}"]`);
  // Handed in, not yet graded: yellow; the newest is waiting, so no new attempt yet.
  await expect(samRow.getByRole('button', { name: /^Attempt 1: Submitted: 5 Mar 2024$/ })).toHaveAttribute('data-tone', 'awaitingGrade');
  await expect(samRow.getByRole('button', { name: 'New attempt for Sam Student' })).toBeDisabled();
  // Noor's hygiene passed: no new attempt for her.
  await expect(overview.locator(`tr[data-student="${NOOR}"]`).getByRole('button', { name: 'New attempt for Noor Haddad' })).toHaveText('Passed');
  await expect(overview.locator(`tr[data-student="${NOOR}"]`).getByRole('button', { name: 'New attempt for Noor Haddad' })).toBeDisabled();
  await samRow.getByRole('button', { name: /^Attempt 1/ }).click();

  await expect(page).toHaveURL(`${app.origin}/assessment/${hygiene}/grade/users/${SAM}/attempts/${sams.id}`);
  await expect(page.getByTestId('save-status-bar')).toContainText('Grading Sam Student');
  const navigator = page.getByRole('navigation', { name: 'Questions' });
  await expect(navigator.getByRole('button', { name: 'Question 1 - Unmarked' })).toBeVisible();
  await expect(navigator.getByRole('button', { name: 'Question 2 - Unmarked' })).toBeVisible();

  // Completing too early: the missing marks and the short feedback are both named, nothing is sent.
  app.platform.log.clear();
  await page.getByRole('button', { name: 'Complete Marking' }).click();
  await expect(page.getByText('Please provide marks for all questions before completing marking (0 for unanswered questions)')).toBeVisible();
  await expect(page.getByText('Please add general feedback (at least 8 characters)')).toBeVisible();
  await expect(page.getByRole('alert').filter({ hasText: 'Marks are required for this question' })).toHaveCount(2);
  expect(patches(sams.id)).toEqual([]);

  // Each judgement is stored as it is given, after a fresh read.
  await question(page, `${hygiene}-q1`).getByRole('radio', { name: 'Mark as satisfactory' }).click();
  await expect.poll(() => stored(sams.id).answers.find((answer: Stored) => answer.contentId === `${hygiene}-q1`)?.marks).toBe(1);
  await expect(navigator.getByRole('button', { name: 'Question 1 - Satisfactory' })).toHaveAttribute('data-status', 'satisfactory');
  await question(page, `${hygiene}-q2`).getByRole('radio', { name: 'Mark as not yet satisfactory' }).click();
  await expect.poll(() => stored(sams.id).answers.find((answer: Stored) => answer.contentId === `${hygiene}-q2`)?.marks).toBe(0);
  await expect(navigator.getByRole('button', { name: 'Question 2 - Not Yet Satisfactory' })).toBeVisible();
  await expect(page.getByRole('alert').filter({ hasText: 'Marks are required for this question' })).toHaveCount(0);

  // Two letters in a paragraph are not feedback; a sentence is.
  const feedback = page.getByRole('region', { name: 'General Feedback' }).getByRole('textbox');
  await feedback.click();
  await feedback.pressSequentially('Ok');
  await page.getByRole('button', { name: 'Complete Marking' }).click();
  await expect(page.getByText('Minimum 8 characters')).toBeVisible();
  await feedback.pressSequentially(' for a start; dry your hands properly next time.');
  expect(patches(sams.id).filter((entry) => (entry.body as Stored)?.action === 'graded')).toEqual([]);

  app.platform.log.clear();
  await page.getByRole('button', { name: 'Complete Marking' }).click();
  await expect(page.getByTestId('grading-veil')).toContainText('Marking submitted successfully!');
  await expect(page.getByTestId('grading-veil')).toContainText('Will proceed to next student');
  const [graded] = patches(sams.id);
  expect(graded.body).toMatchObject({ action: 'graded', isMarkingComplete: true, canRetry: false, studentUserId: SAM });
  expect((graded.body as Stored).notes).toContain('dry your hands properly');
  expect((graded.body as Stored).answers.map((answer: Stored) => [answer.contentId, answer.marks])).toEqual([
    [`${hygiene}-q1`, 1],
    [`${hygiene}-q2`, 0],
  ]);
  // The server grades it: one of two questions satisfactory, below the pass mark of 2.
  expect(stored(sams.id)).toMatchObject({ isMarkingComplete: true, finalGrade: 1, passMark: 2 });

  // Noor's hygiene is marked already, so Leo's attempt is next.
  await expect(page).toHaveURL(`${app.origin}/assessment/${hygiene}/grade/users/${LEO}/attempts/${leos.id}`, { timeout: 10_000 });
  await expect(page.getByTestId('save-status-bar')).toContainText('Grading Leo Park');
});

test('the navigator numbers groups and reaches a question; a backup of another attempt is refused', async ({ page }) => {
  const noors = handedIn(safety, NOOR);
  await signInTeacher(page);
  await openGrading(page, safety, NOOR, noors.id);
  const navigator = page.getByRole('navigation', { name: 'Questions' });
  // Two questions in group 3 are framed under its number; group 4 holds one question, which takes the group's number.
  await expect(navigator.getByRole('button')).toHaveText(['1', '2', 'a', 'b', '4', '5']);
  await expect(navigator.getByRole('group', { name: 'Question 3' }).getByRole('button', { name: 'Question 3b - Unmarked' })).toBeVisible();
  await navigator.getByRole('button', { name: 'Question 5 - Unmarked' }).click();
  await expect(question(page, 's-q5')).toBeInViewport();
  await expect(navigator.getByRole('button', { name: 'Question 5 - Unmarked' })).toHaveAttribute('aria-current', 'location');

  // The allowed attempts are not used up: the notice stands in place of the retry switch.
  await expect(page.getByText('Student will be allowed another attempt automatically')).toBeVisible();
  await expect(page.getByRole('switch', { name: 'Allow another attempt' })).toHaveCount(0);

  app.platform.log.clear();
  const backup = { version: 1, exportedAt: '2024-03-04T10:00:00.000Z', attemptId: 'another-attempt', type: 'grading', answers: [{ contentId: 's-q1', marks: 1, notes: null }], overallNotes: 'Fine work.', canRetry: false, offlineDocumentResult: null };
  await page.getByRole('button', { name: 'Backup options' }).click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('menuitem', { name: 'Restore from backup' }).click();
  await (await chooser).setFiles({ name: 'grading-backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
  await expect(page.getByText("This backup file belongs to a different student's attempt and cannot be restored here.")).toBeVisible();
  await expect(page.getByRole('dialog', { name: 'Restore from backup' })).toHaveCount(0);
  expect(patches(noors.id)).toEqual([]);
});

test("the overview sends the newest handed-in attempt back as a draft", async ({ page }) => {
  const leos = handedIn(hygiene, LEO);
  await signInTeacher(page);
  await page.goto(`${app.origin}/assessment/${hygiene}`);
  const row = page.getByTestId('grading-overview').locator(`tr[data-student="${LEO}"]`);
  await row.getByRole('button', { name: /^Attempt 1/ }).hover();
  await page.getByRole('tooltip').getByRole('button', { name: 'Revert to Draft' }).click();
  const dialog = page.getByRole('alertdialog', { name: 'Revert to Draft?' });
  await expect(dialog).toContainText('This will revert attempt #1 for Leo Park back to draft status.');
  await dialog.getByRole('button', { name: 'Revert to Draft' }).click();
  await expect(row.getByRole('button', { name: /^Attempt 1/ })).toHaveAttribute('data-tone', 'draft');
  await expect.poll(() => stored(leos.id).submitted).toBe(false);
});

test('a failed save keeps the mark on screen, and "Retry saving" stores it', async ({ page }) => {
  const sams = handedIn(hygiene, SAM);
  await signInTeacher(page);
  await openGrading(page, hygiene, SAM, sams.id);
  app.platform.faults.add({ server: 'api', path: `/api/ab/wc/attempt/${sams.id}`, method: 'PATCH', action: { kind: 'status', status: 500 }, times: 1 });
  await question(page, `${hygiene}-q1`).getByRole('radio', { name: 'Mark as satisfactory' }).click();
  await expect(page.locator('[data-save-state]')).toHaveAttribute('data-save-state', 'failed');
  await expect(page.getByRole('navigation', { name: 'Questions' }).getByRole('button', { name: 'Question 1 - Satisfactory' })).toBeVisible();
  expect(stored(sams.id).answers.find((answer: Stored) => answer.contentId === `${hygiene}-q1`).marks).toBeNull();

  await page.getByRole('button', { name: 'Retry saving' }).click();
  await expect(page.locator('[data-save-state]')).toHaveAttribute('data-save-state', 'saved');
  expect(stored(sams.id).answers.find((answer: Stored) => answer.contentId === `${hygiene}-q1`).marks).toBe(1);
});

test('a paper submission: a marked sheet uploaded, then completion on its result and the feedback, without marks per question', async ({ page }) => {
  const leos = handedIn(hygiene, LEO);
  await signInTeacher(page);
  await openGrading(page, hygiene, LEO, leos.id);
  const paper = page.getByTestId('offline-feedback');
  // The screen opens on the paper tab, with the student's document and its size.
  await expect(paper).toContainText("Student's Submitted Documents");
  await expect(paper).toContainText('Answer sheet.pdf1.2 MB');

  // The marked sheet goes back to the student with the attempt.
  await page.getByTestId('feedback-documents-input').setInputFiles({ name: 'Marked sheet.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4\n%%EOF\n') });
  await expect(page.getByText('Successfully uploaded 1 feedback document')).toBeVisible();
  await expect(paper).toContainText('Marked sheet.pdf');
  await expect.poll(() => (stored(leos.id).offlineFeedbackDocuments ?? []).map((doc: Stored) => doc.fileName)).toEqual(['Marked sheet.pdf']);

  const feedback = page.getByRole('region', { name: 'General Feedback' }).getByRole('textbox');
  await feedback.click();
  await feedback.pressSequentially('Clear answers on the sheet.');
  app.platform.log.clear();
  await page.getByRole('button', { name: 'Complete Marking' }).click();
  await expect(paper.getByText('Assessment result is required')).toBeVisible();
  expect(patches(leos.id)).toEqual([]);

  await paper.getByRole('radio', { name: 'S - Satisfactory' }).click();
  await page.getByRole('button', { name: 'Complete Marking' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'Complete Marking with Offline Document' });
  await expect(confirm).toContainText('• The marking will be finalized and cannot be easily undone');
  await confirm.getByRole('button', { name: 'I Understand, Complete Marking' }).click();
  await expect(page.getByTestId('grading-veil')).toContainText('Marking submitted successfully!');
  expect(patches(leos.id)[0].body).toMatchObject({ action: 'graded', isMarkingComplete: true, offlineDocumentResult: 'S' });
  expect(stored(leos.id)).toMatchObject({ isMarkingComplete: true, offlineDocumentResult: 'S' });
});

test("a student's report: each question with the attempts up to the one that passed it, and the general feedback", async ({ page }) => {
  // The first export loads the PDF writer, which the development server bundles on demand.
  test.setTimeout(150_000);
  await signInTeacher(page);
  await page.goto(`${app.origin}/assessment/${REPORT_ASSESSMENT_ID}`);
  const overview = page.getByTestId('grading-overview');
  await overview.locator(`tr[data-student="${SAM}"]`).getByRole('button', { name: 'Student Report for Sam Student' }).click({ timeout: 20_000 });
  await expect(page).toHaveURL(`${app.origin}/assessment/${REPORT_ASSESSMENT_ID}/grade/preview/student-report/${SAM}`);
  const report = page.getByTestId('student-report');
  await expect(report.getByRole('heading', { name: 'Sam Student' })).toBeVisible({ timeout: 20_000 });
  await expect(report.getByText('Student Report', { exact: true })).toBeVisible();

  const attemptsOfQuestion = (n: string) => report.getByRole('region', { name: `Question ${n}`, exact: true }).locator('[data-report-attempt]');
  // Questions 1 and 2 were passed at the second attempt, the photo at the first; the section never.
  const shown: Array<[string, string[]]> = [
    ['1', ['1', '2']],
    ['2', ['1', '2']],
    ['3', ['1', '2', '3']],
    ['4', ['1']],
    ['5', ['1', '2']],
  ];
  for (const [n, numbers] of shown) {
    await expect.poll(() => attemptsOfQuestion(n).evaluateAll((boxes) => boxes.map((box) => box.getAttribute('data-report-attempt'))), { message: `question ${n}` }).toEqual(numbers);
  }

  const first = attemptsOfQuestion('1');
  await expect(first.nth(0)).toContainText('1 / 2 marks ✗ Incorrect');
  await expect(first.nth(0)).toContainText('Two good hazards. Now say how you control each one.');
  await expect(first.nth(1)).toContainText('2 / 2 marks ✓ Correct');
  await expect(first.nth(1).getByRole('list', { name: 'Criteria' })).toContainText('Gives a control for each hazard');
  // The unmarked third attempt shows the section's answers without grading lines.
  const third = attemptsOfQuestion('3').nth(2);
  await expect(third).toContainText('Heat-resistant oven gloves');
  await expect(third).not.toContainText('Grade:');
  await expect(attemptsOfQuestion('4').nth(0)).toContainText('clean-workstation.png');

  const feedback = report.getByRole('region', { name: 'General Feedback' });
  await expect(feedback.locator('[data-report-attempt]')).toHaveCount(2);
  await expect(feedback).toContainText('Questions 1 and 2 are now complete.');

  // Export PDF: the file is named after the assessment, the student and the year, and reads back
  // with the grade lines as text.
  const downloaded = page.waitForEvent('download', { timeout: 120_000 });
  await report.getByRole('button', { name: 'Export PDF' }).click();
  await expect(report.getByRole('button', { name: 'Generating PDF...' })).toBeDisabled();
  const download = await downloaded;
  expect(download.suggestedFilename()).toBe('KS-R1_Kitchen Safety Review_Sam Student_2024.pdf');
  const text = execFileSync('pdftotext', ['-layout', await download.path(), '-'], { encoding: 'utf8' });
  expect(text).toContain('Student Report — Kitchen Safety Review');
  expect(text).toContain('2 / 2 ✓ Satisfactory');
  expect(text).toContain('1 / 2 ✗ Not Yet Satisfactory');
  expect(text).toContain('clean-workstation.png');
  expect(text).toContain('KS-R1 - Kitchen Safety Review');
  await expect(report.getByRole('button', { name: 'Export PDF' })).toBeEnabled();
});

/** Drags the mouse across `part` of the text inside `within`, as a marker selects words. */
async function dragAcross(page: Page, within: ReturnType<Page['locator']>, part: string) {
  const box = await within.evaluate((root, wanted) => {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const node = walker.currentNode as Text;
      const at = node.data.indexOf(wanted);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + wanted.length);
      const rect = range.getBoundingClientRect();
      return { left: rect.left, right: rect.right, y: rect.top + rect.height / 2 };
    }
    return null;
  }, part);
  if (!box) throw new Error(`"${part}" is not in the answer`);
  await page.mouse.move(box.left + 1, box.y);
  await page.mouse.down();
  await page.mouse.move(box.right - 1, box.y, { steps: 5 });
  await page.mouse.up();
}

test('a trainer highlights part of an answer with a note, and the report shows it with the earlier highlights', async ({ page }) => {
  await signInTeacher(page);
  const third = REPORT_ATTEMPT_IDS.third;
  await openGrading(page, REPORT_ASSESSMENT_ID, SAM, third);
  // The section's questions mount as they come near the view.
  await question(page, 'r-q3b').scrollIntoViewIfNeeded();
  const answer = question(page, 'r-q3b').getByTestId('student-answer');
  await expect(answer).toContainText('Heat-resistant oven gloves');
  await dragAcross(page, answer.locator('[data-answer-annotator]'), 'oven gloves');

  const editor = page.getByTestId('annotation-editor');
  await expect(editor).toContainText('oven gloves');
  await expect(editor.getByRole('button', { name: 'Yellow' })).toHaveAttribute('aria-pressed', 'true');
  await editor.getByRole('button', { name: 'Green' }).click();
  await editor.getByPlaceholder('Add your feedback or notes...').fill('Right: gloves made for heat.');
  await editor.getByRole('button', { name: 'Add Annotation' }).click();
  await expect(editor).toHaveCount(0);

  const storedAnnotations = () => stored(third).answers.find((entry: Stored) => entry.contentId === 'r-q3b')?.annotations;
  await expect.poll(storedAnnotations).toEqual([
    expect.objectContaining({ startOffset: 15, endOffset: 26, text: 'oven gloves', color: 'green', note: '<p>Right: gloves made for heat.</p>', markerNumber: 1, id: expect.stringMatching(/^annotation_\d+_[0-9a-z]{9}$/) }),
  ]);
  await expect(answer.locator('mark.qm-annotation-green')).toHaveText('oven gloves');

  // Clicking the highlight opens it for change; Escape leaves it as it is.
  await answer.locator('mark').click();
  await expect(editor.getByRole('button', { name: 'Update Annotation' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(editor).toHaveCount(0);

  await page.goto(`${app.origin}/assessment/${REPORT_ASSESSMENT_ID}/grade/preview/student-report/${SAM}`);
  const report = page.getByTestId('student-report');
  const attemptsOfQuestion = (n: string) => report.getByRole('region', { name: `Question ${n}`, exact: true }).locator('[data-report-attempt]');
  const newest = attemptsOfQuestion('3').nth(2);
  await expect(newest.locator('mark')).toHaveText('oven gloves', { timeout: 20_000 });
  await newest.locator('mark').hover();
  await expect(page.getByTestId('annotation-note')).toContainText('Right: gloves made for heat.');

  // The first attempt's highlights: two stretches of the text and a framed option, one without a note.
  const first = attemptsOfQuestion('1').nth(0);
  await expect(first.locator('mark')).toHaveText(['A wet floor', 'hot oven']);
  await first.locator('mark').nth(1).click();
  await expect(page.getByTestId('annotation-note')).toContainText('No feedback provided');
  await expect(attemptsOfQuestion('2').nth(0).locator('[data-annotation-id]')).toContainText('Water');
});
