import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { signInStudent, signInTeacher, withReaderApp } from '../support/readerApp.ts';

/**
 * Page resources against the platform: a teacher adds an image by link and a clip by upload from
 * the drawing palette; each lands in the middle of the page and is saved; a pupil is not offered it.
 */
const app = withReaderApp(5217);
const PAGE = 1;
const SHOTS = process.env.QM_SHOTS_DIR;

interface ItemBody {
  type: string;
  deleted?: boolean;
  location: { pageNumber: number };
  data: { url: string; variant?: string; rect: { x: number; y: number; width: number; height: number } };
}

const stored = (type: string) =>
  app.platform
    .store()
    .all('annotations')
    .filter((item) => item.type === type && !item.deleted) as unknown as ItemBody[];
const palette = (page: Page) => page.getByRole('toolbar', { name: 'Drawing tools' });

async function startDrawing(page: Page) {
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}?p=${PAGE}`);
  await expect(page.locator(`[data-pagenumber="${PAGE}"] .textLayer`)).not.toBeEmpty({ timeout: 30_000 });
  await page.getByRole('button', { name: 'Draw', exact: true }).click();
  await expect(palette(page)).toBeVisible();
}

test.describe('page resources', () => {
  test.use({ viewport: { width: 1100, height: 800 } });
  test.beforeEach(() => app.platform.reset('drawing'));

  test('a teacher adds an image by link; it is placed in the middle of the page and saved', async ({ page }) => {
    await signInTeacher(page, app);
    await startDrawing(page);
    await palette(page).getByRole('button', { name: 'Add resource' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add resource' });
    await expect(dialog).toBeVisible();
    await dialog.getByLabel('Link').fill('ftp://example.org/a.mp4');
    await expect(dialog.getByRole('alert')).toHaveText('That doesn’t look like a web link.');
    await dialog.getByLabel('Link').fill(`${app.origin}/missing-map.png`);
    await expect(dialog.getByText('An image.')).toBeVisible();
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/add-resource-1100.png` });
    await dialog.getByRole('button', { name: 'Add', exact: true }).click();
    await expect(dialog).toHaveCount(0);
    await expect.poll(() => stored('Image').length, { timeout: 10_000 }).toBe(1);
    const [image] = stored('Image');
    expect(image!.location.pageNumber).toBe(PAGE);
    expect(image!.data.url).toBe(`${app.origin}/missing-map.png`);
    expect(image!.data.rect).toMatchObject({ width: 240, height: 180 });

    // The new image is selected: its bar's Edit swaps the picture, but never for a clip.
    await page.locator('[data-item-bar]').getByRole('button', { name: 'Edit image' }).click();
    const edit = page.getByRole('dialog', { name: 'Edit image' });
    await edit.getByLabel('Link').fill('https://youtu.be/dQw4w9WgXcQ');
    await expect(edit.getByRole('alert')).toHaveText('This is an image: choose another image.');
    await edit.getByLabel('Link').fill(`${app.origin}/other-map.png`);
    await edit.getByLabel('Alt text (optional)').fill('The field trip route');
    await edit.getByRole('button', { name: 'Save', exact: true }).click();
    await expect(edit).toHaveCount(0);
    await expect.poll(() => stored('Image')[0]?.data.url, { timeout: 10_000 }).toBe(`${app.origin}/other-map.png`);
    expect(stored('Image')[0]!.data.rect).toEqual(image!.data.rect);
  });

  test('a teacher uploads a clip; Cancel during the upload adds nothing, and a finished upload is added', async ({ page }) => {
    await signInTeacher(page, app);
    await startDrawing(page);
    await palette(page).getByRole('button', { name: 'Add resource' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add resource' });
    await dialog.getByRole('radio', { name: 'Upload' }).click();
    await dialog.getByLabel('Choose an image, video or audio file').setInputFiles({ name: 'class_song.mp3', mimeType: 'audio/mpeg', buffer: Buffer.alloc(2048, 1) });
    await expect(dialog.getByPlaceholder('What it is')).toHaveValue('class song');
    await expect(dialog.getByRole('alert')).toHaveText('Tick the agreement above to upload it.');
    await dialog.getByRole('checkbox').click();

    // Hold the upload, cancel it, then let it finish: nothing is added.
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/upload/book**', async (route) => {
      await held;
      await route.continue().catch(() => {});
    });
    await dialog.getByRole('button', { name: 'Upload and add' }).click();
    await expect(dialog.getByRole('button', { name: 'Uploading…' })).toBeDisabled();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect(dialog).toHaveCount(0);
    release();
    await page.unroute('**/upload/book**');
    await page.waitForTimeout(500);
    expect(stored('Media')).toHaveLength(0);

    await palette(page).getByRole('button', { name: 'Add resource' }).click();
    await dialog.getByRole('radio', { name: 'Upload' }).click();
    await dialog.getByLabel('Choose an image, video or audio file').setInputFiles({ name: 'class_song.mp3', mimeType: 'audio/mpeg', buffer: Buffer.alloc(2048, 1) });
    await dialog.getByRole('checkbox').click();
    await dialog.getByRole('button', { name: 'Upload and add' }).click();
    await expect(dialog).toHaveCount(0, { timeout: 15_000 });
    await expect.poll(() => stored('Media').length, { timeout: 10_000 }).toBe(1);
    const [clip] = stored('Media');
    // Audio on the page is a player bar.
    expect(clip!.data).toMatchObject({ variant: 'Embedded', rect: { width: 300, height: 54 } });
    expect(clip!.data.url).toMatch(/^https?:\/\//);
  });

  test('a pupil is not offered Add resource', async ({ page }) => {
    await signInStudent(page, app);
    await startDrawing(page);
    await expect(palette(page).getByRole('button', { name: 'Pen (P)' })).toBeVisible();
    await expect(palette(page).getByRole('button', { name: 'Add resource' })).toHaveCount(0);
  });
});
