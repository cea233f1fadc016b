import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { withReaderApp } from '../support/readerApp.ts';

/**
 * The home page in a browser build against the local platform, signed in as the demo student:
 * the clouds in their order, the layout saved to the "CloudsPage" realm, a keyboard reorder, and
 * a tile that opens the reader.
 */
// A port of its own, so that this spec and the frame's can run side by side.
const app = withReaderApp(5183);

const { english, science, readingClub } = DEMO_CLOUD_IDS;
// The student's clouds by name, then the two clouds the client makes itself, at the bottom by default.
const STUDENT_CARDS = ['Reading Club', 'Year 9 English', 'Year 9 Science', 'My Interactive Logins', 'My Content'];

const cards = (page: Page) => page.getByTestId('cloud-card');
const card = (page: Page, name: string) => page.locator(`[data-testid="cloud-card"][aria-label="${name}"]`);
const cardNames = (page: Page) => cards(page).evaluateAll((all) => all.map((c) => c.getAttribute('aria-label')));
const tileTitles = (page: Page, name: string) =>
  card(page, name)
    .getByTestId('tile')
    .evaluateAll((tiles) => tiles.map((t) => t.querySelector('button')?.getAttribute('aria-label')).sort());

/** Signs the student in and waits until the clouds show with the saved layout loaded. */
async function signInHome(page: Page) {
  const layoutLoaded = page.waitForResponse(
    (response) => response.url().endsWith('/api/qm/v14/get/all') && !!response.request().postData()?.includes('"appStateOpts":{"get":true'),
    { timeout: 45_000 },
  );
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', 'sam.student@demo-school.test');
  await page.fill('input[name=password]', 'student-pass');
  await page.click('button[type=submit]');
  expect((await layoutLoaded).status()).toBe(200);
  await expect(cards(page)).toHaveCount(STUDENT_CARDS.length, { timeout: 30_000 });
}

/** The student's layout as the server holds it now. */
function savedLayout() {
  const held = app.platform
    .store()
    .all('appStates')
    .filter((state) => !state.deleted && JSON.stringify(state.tags) === JSON.stringify({ realm: 'CloudsPage' }));
  return held.map((state) => state.state as Record<string, unknown>);
}

const layoutWrites = () => app.platform.log.requests({ server: 'api', method: 'PUT', path: '/api/v14/update/app_state' });

test("the demo school's clouds show in their order, each with its books", async ({ page }) => {
  await signInHome(page);
  expect(await cardNames(page)).toEqual(STUDENT_CARDS);
  await expect(page).toHaveTitle('Quillmere App | Home');
  await expect(page.getByText('5 clouds')).toBeVisible();
  expect(await tileTitles(page, 'Reading Club')).toEqual(['Demo Reader']);
  expect(await tileTitles(page, 'Year 9 English')).toEqual(['Demo Reader', 'The Lighthouse Keeper']);
  // Science holds the tone only as a resource of type "Book": both lists make up the cloud.
  expect(await tileTitles(page, 'Year 9 Science')).toEqual(['Numbered Pages', 'Tuning Tone']);
  await expect(card(page, 'My Content')).toContainText('Nothing here yet.');
});

test('collapsing a cloud is saved to the "CloudsPage" realm at once', async ({ page }) => {
  await signInHome(page);
  expect(savedLayout()).toEqual([]);
  const toggle = card(page, 'Year 9 English').getByRole('button', { name: 'Year 9 English' });
  await expect(toggle).toHaveAttribute('aria-expanded', 'true');
  await toggle.click();
  await expect(toggle).toHaveAttribute('aria-expanded', 'false');
  await expect(card(page, 'Year 9 English').getByTestId('tile')).toHaveCount(0);

  await expect.poll(() => layoutWrites().map((entry) => entry.status)).toEqual([200]);
  expect(savedLayout()).toEqual([{ collapsedCloudIds: [english] }]);

  // A second card collapsed a moment later keeps the first in the written state.
  await card(page, 'Reading Club').getByRole('button', { name: 'Reading Club' }).click();
  await expect.poll(() => layoutWrites()).toHaveLength(2);
  await expect.poll(() => savedLayout()).toEqual([{ collapsedCloudIds: [readingClub, english] }]);

  // The saved layout comes back on the next visit.
  await page.reload();
  await expect(cards(page)).toHaveCount(STUDENT_CARDS.length, { timeout: 30_000 });
  await expect(card(page, 'Year 9 English').getByRole('button', { name: 'Year 9 English' })).toHaveAttribute('aria-expanded', 'false');
  await expect(card(page, 'Year 9 Science').getByRole('button', { name: 'Year 9 Science' })).toHaveAttribute('aria-expanded', 'true');
});

test('a keyboard reorder announces each step for screen readers and saves the new order', async ({ page }) => {
  await signInHome(page);
  await page.getByRole('button', { name: 'Reorder' }).click();
  await expect(page.getByRole('button', { name: 'Done' })).toHaveAttribute('aria-pressed', 'true');
  // Clouds move by the tab of a collapsed card; collapsing in this mode is not saved.
  await page.getByRole('button', { name: 'Collapse all' }).click();
  const tab = page.getByRole('button', { name: 'Move Reading Club' });
  await expect(tab).toHaveAttribute('aria-describedby', /DndDescribedBy/);
  const instructions = page.locator(`#${await tab.getAttribute('aria-describedby')}`);
  await expect(instructions).toHaveText(
    'To move this cloud, press Space or Enter to pick it up, use the up and down arrow keys to move it, then press Space or Enter to drop it. Press Escape to cancel.',
  );

  const live = page.locator('[id^="DndLiveRegion"]');
  await tab.focus();
  await page.keyboard.press('Space');
  await expect(live).toHaveText('Picked up Reading Club, in position 1 of 5.');
  // The sensor listens for the arrow keys from a timer it sets at the pick-up; a timer set in the
  // page now runs after it.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
  await page.keyboard.press('ArrowDown');
  await expect(live).toHaveText('Reading Club moved to position 2 of 5.');
  await page.keyboard.press('Space');
  await expect(live).toHaveText('Dropped Reading Club in position 2 of 5.');

  await expect.poll(() => savedLayout()).toEqual([{ cloudIds: [english, readingClub, science, 'int', 'my-content'] }]);
  expect(layoutWrites().map((entry) => entry.status)).toEqual([200]);

  // Done opens the cards again as they were, and the order stays.
  await page.getByRole('button', { name: 'Done' }).click();
  expect(await cardNames(page)).toEqual(['Year 9 English', 'Reading Club', 'Year 9 Science', 'My Interactive Logins', 'My Content']);
  await expect(card(page, 'Year 9 English').getByRole('button', { name: 'Year 9 English' })).toHaveAttribute('aria-expanded', 'true');
  expect(layoutWrites()).toHaveLength(1);
});

test('a tile opens the reader route, and the PDF renders its first page', async ({ page }) => {
  await signInHome(page);
  await card(page, 'Year 9 Science').getByRole('button', { name: 'Numbered Pages', exact: true }).click();
  await expect(page).toHaveURL(`${app.origin}/read/${science}/${DEMO_BOOK_IDS.numberedPdf}`);
  await expect(page.locator('.qm-pdf-grid-cell[data-position="1"] .textLayer')).toContainText('PAGE-1', { timeout: 30_000 });
  await expect(page).toHaveTitle('Quillmere App | Reader | Numbered Pages');
  const activity = await app.platform.log.waitFor({ server: 'api', method: 'POST', path: '/api/v14/user_activity' });
  expect(activity.status).toBe(200);
});
