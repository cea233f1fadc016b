import { expect, test, type Page } from '@playwright/test';
import { ensureFixtures } from '@quillmere/test-platform/fixtures';
import { buildEpub, DEMO_EPUB_SECTIONS } from '@quillmere/test-platform/fixtures/epub';
import { DEMO_CLOUD_IDS, DEMO_TEACHER_ID } from '@quillmere/test-platform/seed';
import { signInAs, signInTeacher, withReaderApp } from '../support/readerApp.ts';

/**
 * The upload wizard in a browser build against the local platform, as the demo teacher: a PDF
 * with one of its pages as the cover, a website, and a cover the platform cannot take.
 */
const app = withReaderApp(5198);

const card = (page: Page, name: string) => page.locator(`[data-testid="cloud-card"][aria-label="${name}"]`);
const wizard = (page: Page) => page.getByRole('dialog', { name: 'Add content' });
const next = (page: Page) => wizard(page).getByRole('button', { name: 'Next', exact: true });
const uploads = () => app.platform.log.requests({ server: 'api', method: 'POST', path: '/api/qm/v14/upload/book' });
const creates = () => app.platform.log.requests({ server: 'api', method: 'POST', path: '/api/qm/v14/update/book/wc' });

async function openWizard(page: Page, cloudName: string) {
  await signInTeacher(page, app);
  await card(page, cloudName).getByRole('button', { name: 'Add content' }).click();
  await expect(wizard(page)).toBeVisible();
}

async function finish(page: Page) {
  await next(page).click(); // clouds
  await expect(wizard(page).getByRole('heading', { name: 'Terms and Conditions' })).toBeVisible();
  const submit = wizard(page).getByRole('button', { name: 'Submit' });
  await expect(submit).toBeDisabled();
  const agree = wizard(page).getByRole('checkbox');
  await agree.click();
  await expect(submit).toBeEnabled();
  await agree.click();
  await expect(submit).toBeDisabled();
  await agree.click();
  await submit.click();
}

test('a PDF with one of its pages as the cover lands in My Content and the chosen cloud', async ({ page }) => {
  const fixtures = await ensureFixtures();
  await openWizard(page, 'Year 9 Science');
  await wizard(page).getByRole('button', { name: 'PDF / EPUB' }).click();
  await wizard(page).getByLabel('Upload PDF / EPUB').setInputFiles({ name: 'Field Notes.pdf', mimeType: 'application/pdf', buffer: fixtures.demoPdf });
  await next(page).click();

  const carousel = wizard(page).getByRole('group', { name: 'Select a Page' });
  await expect(carousel.getByRole('img', { name: 'Page 1' })).toBeVisible({ timeout: 20_000 });
  await carousel.getByRole('button', { name: 'Next page' }).click();
  await expect(carousel.getByRole('img', { name: 'Page 2' })).toBeVisible();
  await next(page).click();

  await expect(wizard(page).getByLabel('Title')).toHaveValue('Field Notes');
  await wizard(page).getByLabel('Description (optional)').fill('Notes from the trip');
  await next(page).click();
  await expect(wizard(page).getByRole('checkbox', { name: 'Year 9 Science' })).toBeChecked();
  await finish(page);
  await expect(wizard(page)).toHaveCount(0, { timeout: 20_000 });

  // The content first, then the cover, then the item.
  expect(uploads().map((entry) => entry.query.qmsResourceType)).toEqual(['Bookbytes', 'Thumbnail']);
  expect(creates()).toHaveLength(1);
  const book = app.platform.store().all('books').find((b) => b.title === 'Field Notes')!;
  expect(book).toMatchObject({ type: 'EBook', description: 'Notes from the trip' });
  expect(app.platform.store().get('clouds', DEMO_CLOUD_IDS.science)!.books).toContain(book.id);
  await expect(card(page, 'Year 9 Science').getByRole('button', { name: 'Field Notes', exact: true })).toBeVisible({ timeout: 20_000 });
  // It is the teacher's own: My Content holds it (and, hiding items that are in other clouds, leaves it to Science).
  expect(book.owner).toBe(DEMO_TEACHER_ID);
  await page.getByRole('button', { name: 'Account menu' }).click();
  await page.getByRole('menuitem', { name: 'Settings' }).click();
  await page.getByRole('dialog', { name: 'Settings' }).getByLabel('Hide Items In Other Clouds').click();
  await page.getByRole('dialog', { name: 'Settings' }).getByRole('button', { name: 'Save' }).click();
  await expect(card(page, 'My Content').getByRole('button', { name: 'Field Notes', exact: true })).toBeVisible();
});

test("an EPUB's own cover picture is offered, sent as the cover and shown on its tile", async ({ page }) => {
  // A 12 × 16 picture of one colour, named the cover by the package document.
  const picture = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAwAAAAQCAIAAACtAwlQAAAAFUlEQVR42mPQ6w4niBhGFY0qIk4RANFVzAG1Ca5eAAAAAElFTkSuQmCC', 'base64');
  const epub = await buildEpub({
    identifier: 'urn:uuid:1b7e0c1e-5f0a-4f77-9d61-2f3cbbf0e0a1',
    title: 'Sea Stories',
    sections: DEMO_EPUB_SECTIONS.slice(0, 2),
    cover: { href: 'images/front.png', mediaType: 'image/png', bytes: picture, marked: 'cover-image' },
  });
  await openWizard(page, 'Year 9 Science');
  await wizard(page).getByRole('button', { name: 'PDF / EPUB' }).click();
  await wizard(page).getByLabel('Upload PDF / EPUB').setInputFiles({ name: 'Sea Stories.epub', mimeType: 'application/epub+zip', buffer: Buffer.from(epub) });
  await next(page).click();

  const source = wizard(page).getByRole('img', { name: 'Source Image' });
  await expect(source).toHaveAttribute('src', `data:image/png;base64,${picture.toString('base64')}`, { timeout: 20_000 });
  await expect.poll(() => source.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(12);
  await next(page).click();
  await expect(wizard(page).getByLabel('Title')).toHaveValue('Sea Stories');
  await next(page).click();
  await finish(page);
  await expect(wizard(page)).toHaveCount(0, { timeout: 20_000 });

  expect(uploads().map((entry) => [entry.query.qmsResourceType, entry.query.mimeType])).toEqual([
    ['Bookbytes', 'application/epub+zip'],
    ['Thumbnail', 'image/png'],
  ]);
  const book = app.platform.store().all('books').find((b) => b.title === 'Sea Stories')!;
  expect(book).toMatchObject({ type: 'EBook' });
  // The picture went up as it came out of the book, and the tile shows it.
  const served = await page.request.get(String(book.imageThumbnailURI));
  expect(Buffer.from(await served.body()).equals(picture)).toBe(true);
  const tile = card(page, 'Year 9 Science').getByRole('img', { name: 'Sea Stories', exact: true });
  await expect(tile).toHaveAttribute('src', String(book.imageThumbnailURI), { timeout: 20_000 });
  await tile.scrollIntoViewIfNeeded();
  await expect.poll(() => tile.evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(12);
});

test('a website is a Media item with its address and no content upload', async ({ page }) => {
  await openWizard(page, 'My Content');
  await wizard(page).getByRole('button', { name: 'Website' }).click();
  await expect(next(page)).toBeDisabled();
  await wizard(page).getByLabel('Enter Website URL').fill('https://museum.example.test/');
  await next(page).click();
  await wizard(page).getByRole('tab', { name: 'Create' }).click();
  await expect(wizard(page).getByLabel('Thumbnail Text')).toHaveValue('museum.example.test');
  await expect(wizard(page).getByRole('img', { name: 'Cover preview' })).toBeVisible();
  await next(page).click();
  await wizard(page).getByLabel('Title').fill('City Museum');
  await next(page).click();
  await expect(wizard(page)).toContainText('Optional: select clouds to share it with.');
  await finish(page);
  await expect(wizard(page)).toHaveCount(0, { timeout: 20_000 });
  expect(uploads().map((entry) => entry.query.qmsResourceType)).toEqual(['Thumbnail']);
  const book = app.platform.store().all('books').find((b) => b.title === 'City Museum')!;
  expect(book).toMatchObject({ type: 'Media', downloadURI: 'https://museum.example.test/' });
  expect(app.platform.store().all('clouds').filter((c) => (c.books as string[]).includes(book.id))).toHaveLength(0);
});

test('a WebP cover fails the upload with its reason and keeps everything entered', async ({ page }) => {
  const fixtures = await ensureFixtures();
  await openWizard(page, 'Year 9 Science');
  await wizard(page).getByRole('button', { name: 'Audio File / Podcast / MP3' }).click();
  await wizard(page).getByLabel('Upload Audio File').setInputFiles({ name: 'tone.wav', mimeType: 'audio/x-wav', buffer: fixtures.toneWav });
  await next(page).click();
  await wizard(page).getByRole('tab', { name: 'Upload' }).click();
  // The smallest WebP picture there is, one pixel.
  const webp = Buffer.from('UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==', 'base64');
  await wizard(page).getByLabel('Upload Image').setInputFiles({ name: 'cover.webp', mimeType: 'image/webp', buffer: webp });
  await expect(wizard(page).getByRole('img', { name: 'Cover preview' })).toBeVisible();
  await next(page).click();
  await wizard(page).getByLabel('Title').fill('Tuning fork');
  await next(page).click();
  await finish(page);
  const alert = page.getByRole('alertdialog', { name: 'Upload Failed' });
  await expect(alert).toContainText('Failed to upload content. Please try again.');
  await expect(alert).toContainText('File extension webp is not allowed. Allowed extensions are: jpg, png, gif');
  await alert.getByRole('button', { name: 'Close' }).click();
  await expect(wizard(page).getByRole('heading', { name: 'Terms and Conditions' })).toBeVisible();
  await wizard(page).getByRole('button', { name: 'Back' }).click();
  await wizard(page).getByRole('button', { name: 'Back' }).click();
  await expect(wizard(page).getByLabel('Title')).toHaveValue('Tuning fork');
  // The content went up before the cover failed; no item was made.
  expect(uploads().map((entry) => entry.query.mimeType)).toEqual(['audio/wav']);
  expect(creates()).toHaveLength(0);
});

test('the content settings sheet saves the details and clouds, and deletes the item', async ({ page }) => {
  await signInTeacher(page, app);
  const science = card(page, 'Year 9 Science');
  await science.getByRole('button', { name: 'Content settings for Numbered Pages' }).click();
  const sheet = page.getByRole('dialog', { name: 'Content settings' });
  await expect(sheet).toContainText('In 1 cloud');
  await sheet.getByLabel('Title').fill('Numbered Pages (2nd edition)');
  await sheet.getByRole('checkbox', { name: 'Reading Club' }).click();
  await expect(sheet).toContainText('In 2 clouds');
  const sent = page.waitForRequest((request) => request.method() === 'PUT' && request.url().includes('/api/qm/v14/update/book/wc'));
  await sheet.getByRole('button', { name: 'Save changes' }).click();
  await expect(sheet).toHaveCount(0);
  const body = JSON.parse((await sent).postData() ?? '{}') as { title: string; cloudAction: string; cloudIds: string[]; options: unknown };
  expect(body).toMatchObject({ title: 'Numbered Pages (2nd edition)', cloudAction: 'replace', options: { printable: false, disableComments: false } });
  expect([...body.cloudIds].sort()).toEqual([DEMO_CLOUD_IDS.readingClub, DEMO_CLOUD_IDS.science].sort());
  await expect(card(page, 'Reading Club').getByRole('button', { name: 'Numbered Pages (2nd edition)', exact: true })).toBeVisible();

  await card(page, 'Reading Club').getByRole('button', { name: 'Content settings for Numbered Pages (2nd edition)' }).click();
  await sheet.getByRole('button', { name: 'Delete' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'Delete “Numbered Pages (2nd edition)”?' });
  await expect(confirm).toContainText('It’s removed from My Content and from every cloud it’s in.');
  await confirm.getByRole('button', { name: 'Delete' }).click();
  await expect(sheet).toHaveCount(0);
  expect(app.platform.log.requests({ server: 'api', method: 'PUT', path: '/api/qm/v14/update/book/deleted' })).toHaveLength(1);
  await expect(science.getByRole('button', { name: /^Numbered Pages/ })).toHaveCount(0, { timeout: 20_000 });
});

test("the school's librarian, in no class, is offered the school's clouds in the wizard and the content sheet", async ({ page }) => {
  await signInAs(page, app, 'lee.librarian@demo-school.test', 'librarian-pass');
  await card(page, 'My Content').getByRole('button', { name: 'Add content' }).click();
  await wizard(page).getByRole('button', { name: 'Website' }).click();
  await wizard(page).getByLabel('Enter Website URL').fill('https://atlas.example.test/');
  await next(page).click();
  await wizard(page).getByRole('tab', { name: 'Create' }).click();
  await expect(wizard(page).getByRole('img', { name: 'Cover preview' })).toBeVisible();
  await next(page).click();
  await wizard(page).getByLabel('Title').fill('School Atlas');
  await next(page).click();
  // In name order, none chosen: the wizard was opened from My Content.
  const offered = wizard(page).getByRole('listitem').filter({ has: page.getByRole('checkbox') });
  await expect(offered).toHaveText(['Reading Club', 'Year 9 English', 'Year 9 Science']);
  await expect(wizard(page).getByRole('checkbox', { checked: true })).toHaveCount(0);
  await wizard(page).getByRole('checkbox', { name: 'Reading Club' }).click();
  await finish(page);
  await expect(wizard(page)).toHaveCount(0, { timeout: 20_000 });
  const book = app.platform.store().all('books').find((b) => b.title === 'School Atlas')!;
  expect(app.platform.store().get('clouds', DEMO_CLOUD_IDS.readingClub)!.books).toContain(book.id);

  // The sheet offers the same clouds, with the one that holds the item chosen, and moves it.
  await card(page, 'My Content').getByRole('button', { name: 'Content settings for School Atlas' }).click();
  const sheet = page.getByRole('dialog', { name: 'Content settings' });
  await expect(sheet).toContainText('In 1 cloud');
  await expect(sheet.getByRole('checkbox', { name: 'Reading Club' })).toBeChecked();
  await expect(sheet.getByRole('checkbox', { name: 'Year 9 Science' })).not.toBeChecked();
  await sheet.getByRole('checkbox', { name: 'Reading Club' }).click();
  await sheet.getByRole('checkbox', { name: 'Year 9 Science' }).click();
  await sheet.getByRole('button', { name: 'Save changes' }).click();
  await expect(sheet).toHaveCount(0);
  await expect.poll(() => app.platform.store().get('clouds', DEMO_CLOUD_IDS.science)!.books).toContain(book.id);
  expect(app.platform.store().get('clouds', DEMO_CLOUD_IDS.readingClub)!.books).not.toContain(book.id);
});
