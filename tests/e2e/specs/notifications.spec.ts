import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID, DEMO_TEACHER_ID } from '@quillmere/test-platform/seed';
import { signInStudent, signInTeacher, withReaderApp } from '../support/readerApp.ts';

/**
 * The notification bells and the teacher's review of shared notes, in a browser build against
 * the local platform. The students' notes are saved through the platform's own rules, so the
 * teacher's jobs come from them as they would from a student's reader.
 */
const app = withReaderApp(5207);

const NOOR = '65a0000000000000000000a2';
const LEO = '65a0000000000000000000a3';
const TEACHER_NOTE_ID = '65a0000000000000000000e1';

const minutesAgo = (minutes: number) => new Date(Date.now() - minutes * 60_000).toISOString();

function studentNote(id: string, author: string, page: number, words: string, text: string) {
  return app.platform.store().saveOwn(
    'annotations',
    {
      id,
      type: 'Text',
      book: DEMO_BOOK_IDS.demoPdf,
      bookType: 'PDF',
      color: '#8ED1FC',
      location: { pageNumber: page },
      selectedText: words,
      text,
      data: { rects: [{ x: 78, y: 125, width: 48, height: 16 }], scaleWithPage: true },
      visibleInClouds: [DEMO_CLOUD_IDS.english],
      visibleToCloudAdmins: [],
      visibleToUsers: [],
      version: '2',
      tags: [],
      options: {},
    },
    author,
    'add',
  );
}

/** The student changes a note's text, as their reader would save it. */
function studentEdits(id: string, author: string, text: string) {
  const held = app.platform.store().get('annotations', id)!;
  app.platform.store().saveOwn('annotations', { ...held, text }, author, 'update');
}

const moderation = (id: string) => app.platform.store().get('annotations', id)?.moderation as { status?: string; note?: string } | undefined;
const reviewDialog = (page: Page) => page.getByRole('dialog', { name: /^Notes to review/ });
const noteRow = (page: Page, id: string) => reviewDialog(page).locator(`[data-review-note="${id}"]`);

test('the bells list the injected news: everything at home, the open book’s in the reader', async ({ page }) => {
  const notifications = app.platform.store().notifications;
  const demo = { cloudId: DEMO_CLOUD_IDS.english, bookId: DEMO_BOOK_IDS.demoPdf, bookTitle: 'Demo Reader', pageNumber: 3, annotationId: TEACHER_NOTE_ID };
  const reply = (actor: { id: string; name: string }, minutes: number, commentId: string) =>
    notifications.add(DEMO_STUDENT_ID, {
      kind: 'PostReply',
      groupKey: `reply:${TEACHER_NOTE_ID}`,
      createdAt: minutesAgo(minutes),
      actor,
      source: { collection: 'comments', id: commentId },
      target: demo,
      summary: { quote: 'Chapter 1: Plants' },
    });
  reply({ id: NOOR, name: 'Noor Haddad' }, 30, 'c-older');
  reply({ id: LEO, name: 'Leo Park' }, 5, 'c-newer');
  notifications.add(DEMO_STUDENT_ID, {
    kind: 'NoteSentBack',
    createdAt: minutesAgo(90),
    actor: { id: DEMO_TEACHER_ID, name: 'Tara Teacher' },
    target: { ...demo, pageNumber: 1, annotationId: 'n-sent-back' },
    summary: { text: 'Say which page.', quote: 'Quillmere Demo Reader' },
  });
  notifications.add(DEMO_STUDENT_ID, {
    kind: 'NoteShared',
    createdAt: minutesAgo(60 * 24 * 3),
    actor: { id: DEMO_TEACHER_ID, name: 'Tara Teacher' },
    target: { cloudId: DEMO_CLOUD_IDS.science, bookId: DEMO_BOOK_IDS.numberedPdf, bookTitle: 'Numbered Pages', pageNumber: 2 },
    summary: { text: 'Look at the table' },
  });

  await signInStudent(page, app);
  const homeBell = page.locator('[data-qm-home-bar]').getByRole('button', { name: 'Notifications (4 new)' });
  await expect(homeBell).toHaveAttribute('data-tour', 'library.notifications');
  await homeBell.click();
  const list = page.getByRole('dialog', { name: 'Notifications' });
  await expect(list.locator('[data-notification-row]')).toHaveText([
    /^2 replies to you\s*New“Chapter 1: Plants” · Demo Reader · [56] min ago$/,
    /^Your note received feedback\s*NewTara Teacher: Say which page\. · “Quillmere Demo Reader” · 2 h ago$/,
    /^Tara Teacher shared a note with you\s*NewLook at the table · Numbered Pages · /,
  ]);
  // Opening the list told the server it was seen.
  await expect.poll(() => notifications.feed(DEMO_STUDENT_ID).items.filter((item) => item.seenAt).length).toBe(4);

  await list.getByRole('link', { name: /2 replies to you/ }).click();
  await expect(list).toBeHidden();
  await expect(page).toHaveURL(new RegExp(`/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}\\?p=3&note=${TEACHER_NOTE_ID}&comment=c-newer`));
  await expect(page.locator('.qm-pdf-grid-cell[data-position="3"] .textLayer')).toBeInViewport({ timeout: 30_000 });
  // The link opens the note's thread in page 3's strip, and with it open the replies about it are read.
  await expect(page.locator('[data-thread-page="3"] [data-thread-expanded]')).toContainText('Remember this chapter for the quiz.');
  await expect.poll(() => notifications.feed(DEMO_STUDENT_ID).items.filter((item) => item.readAt).length).toBe(2);
  await page.keyboard.press('Escape');
  await expect(page.locator('[data-thread-page="3"]')).toHaveCount(0);

  const readerBell = page.getByRole('toolbar', { name: 'Book' }).getByRole('button', { name: 'Notifications (1 new)' });
  await readerBell.click();
  const inBook = page.getByRole('dialog', { name: 'Notifications for this book' });
  await expect(inBook.locator('[data-notification-row]')).toHaveText([/^Your note received feedback/, /^2 replies to you/]);
  await expect(inBook.getByRole('region', { name: 'Earlier' })).toContainText('2 replies to you');
  await inBook.getByRole('link', { name: '1 more in your other books: see them on your clouds' }).click();
  await expect(page.getByTestId('cloud-card').first()).toBeVisible();
});

test('the teacher approves a note, sends feedback, and decides a note the student changed again', async ({ page }) => {
  studentNote('65a0000000000000000006a1', NOOR, 1, 'Quillmere Demo Reader', 'The title of the book.');
  studentNote('65a0000000000000000006a2', LEO, 3, 'Leaves', 'Leaves make food');
  studentNote('65a0000000000000000006a3', NOOR, 3, 'Chapter 1: Plants', 'First chapter');

  await signInTeacher(page, app);
  const card = page.locator(`[data-cloud-id="${DEMO_CLOUD_IDS.english}"]`);
  await card.getByRole('button', { name: '3 student notes to review in Year 9 English' }).click();
  await expect(reviewDialog(page).getByRole('heading', { name: 'Notes to review (3)' })).toBeVisible();
  await expect(noteRow(page, '65a0000000000000000006a2')).toContainText('Leo Park · page 3');
  await expect(noteRow(page, '65a0000000000000000006a2')).toContainText('“Leaves”');

  await noteRow(page, '65a0000000000000000006a1').getByRole('button', { name: 'Approve' }).click();
  await expect(noteRow(page, '65a0000000000000000006a1')).toHaveCount(0);
  expect(moderation('65a0000000000000000006a1')?.status).toBe('Approved');

  const leo = noteRow(page, '65a0000000000000000006a2');
  await leo.getByRole('button', { name: 'Send feedback' }).click();
  await leo.getByRole('textbox', { name: 'Feedback for the student (optional)' }).fill('  Say which page you mean.  ');
  await leo.getByRole('textbox', { name: 'Feedback for the student (optional)' }).press('Enter');
  await expect(leo).toHaveCount(0);
  expect(moderation('65a0000000000000000006a2')).toEqual({ status: 'Rejected', note: 'Say which page you mean.' });

  // Noor changes the note while the teacher reads it: the decision is refused and the note shows as it is now.
  studentEdits('65a0000000000000000006a3', NOOR, 'First chapter, about plants');
  const noor = noteRow(page, '65a0000000000000000006a3');
  await noor.getByRole('button', { name: 'Approve' }).click();
  await expect(noor.getByRole('status')).toHaveText('The student changed this note. Read it again, then decide.');
  await expect(noor).toContainText('First chapter, about plants');
  expect(moderation('65a0000000000000000006a3')?.status).toBe('Pending');
  await noor.getByRole('button', { name: 'Approve' }).click();
  await expect(reviewDialog(page).getByRole('status')).toHaveText('Nothing to review.');
  expect(moderation('65a0000000000000000006a3')?.status).toBe('Approved');

  await page.keyboard.press('Escape');
  await expect(reviewDialog(page)).toBeHidden();
  await expect(card.getByRole('button', { name: /to review in Year 9 English/ })).toHaveCount(0);
});

test('“Approve all” from the bell approves the notes as shown and reports the one changed since', async ({ page }) => {
  studentNote('65a0000000000000000006b1', NOOR, 1, 'Quillmere Demo Reader', 'One');
  studentNote('65a0000000000000000006b2', LEO, 3, 'Leaves', 'Two');
  studentNote('65a0000000000000000006b3', NOOR, 3, 'Chapter 1: Plants', 'Three');

  await signInTeacher(page, app);
  await page.locator('[data-qm-home-bar]').getByRole('button', { name: /^Notifications/ }).click();
  await page.getByRole('dialog', { name: 'Notifications' }).getByRole('button', { name: /3 notes to review/ }).click();
  await expect(reviewDialog(page).getByRole('heading', { name: 'Notes to review (3)' })).toBeVisible();

  studentEdits('65a0000000000000000006b2', LEO, 'Two, changed');
  await reviewDialog(page).getByRole('button', { name: 'Approve all' }).click();
  await expect(reviewDialog(page).getByText('Approve all 3?')).toBeVisible();
  await reviewDialog(page).getByRole('button', { name: 'Yes' }).click();
  await expect(reviewDialog(page).getByText('One note changed or was already decided, so it was not approved. Check the list.')).toBeVisible();
  await expect(reviewDialog(page).getByRole('heading', { name: 'Notes to review (1)' })).toBeVisible();
  await expect(noteRow(page, '65a0000000000000000006b2')).toContainText('Two, changed');
  expect([moderation('65a0000000000000000006b1')?.status, moderation('65a0000000000000000006b2')?.status, moderation('65a0000000000000000006b3')?.status]).toEqual([
    'Approved',
    'Pending',
    'Approved',
  ]);
});
