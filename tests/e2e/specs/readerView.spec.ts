import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { translationUsage } from '@quillmere/test-platform/translate';
import { READER_VIEW_PDF_CARRIED_PAGE, READER_VIEW_PDF_CARRIED_TEXT, READER_VIEW_PDF_MANY_PAGE } from '@quillmere/test-platform/fixtures/reader-view-pdf';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { signIn, student } from '@quillmere/test-platform/test-helpers';
import { readerViewPageConfig } from '../pages/reader-view/vite.config.ts';

/**
 * Reader view in Chromium on its own test page, over the platform's reader-view sampler (a page
 * of 30 paragraphs, a paragraph running from page 8 onto page 9) and its translation service,
 * with the demo student's token.
 */
let platform: Platform;
let vite: ViteDevServer;
let base: string;
let token: string;

test.beforeAll(async () => {
  platform = await startPlatform();
  process.env.QM_API_ORIGIN = platform.urls.api;
  process.env.QM_AUTHORITY = platform.urls.authority;
  vite = await createServer(readerViewPageConfig(platform.urls.content));
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
  token = (await signIn(platform, student(platform))).access_token;
});
test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});
test.beforeEach(() => platform.reset());

const readerView = (page: Page) => page.getByTestId('reader-view');
const blocks = (page: Page) => readerView(page).locator('[data-block]');

/** Opens the sampler on its test page and reader view at the page. */
async function openAt(page: Page, pageNumber: number, extra = '') {
  await page.goto(`${base}?token=${encodeURIComponent(token)}${extra}`);
  await page.waitForFunction(() => typeof window.__readerView?.openAt === 'function');
  await page.locator('.qm-pdf-grid-cell').first().waitFor();
  await page.evaluate((p) => window.__readerView.openAt({ page: p }), pageNumber);
  await expect(readerView(page).getByRole('region', { name: new RegExp(`^Page .* of 9$`) })).toBeVisible();
}

async function translateInto(page: Page, language: string) {
  await readerView(page).getByRole('button', { name: 'Translate' }).click();
  await page.getByRole('listbox', { name: 'Languages' }).getByRole('option', { name: new RegExp(language) }).click();
  await page.keyboard.press('Escape');
}

const translateRequests = () => platform.log.requests({ server: 'api', method: 'POST', path: '/api/v14/translate' });

test('translating a page of 30 paragraphs sends two requests, of 25 and 5 texts, and shows each translation', async ({ page }) => {
  await openAt(page, READER_VIEW_PDF_MANY_PAGE);
  await expect(blocks(page)).toHaveCount(30);
  await translateInto(page, 'French');
  await expect(blocks(page).nth(29)).toHaveText('[fr] Paragraph 30: a river word and where it comes from.');
  await expect(readerView(page).getByText('Translated into French')).toBeVisible();
  // The two requests go out together, so either may be logged first.
  expect(translateRequests().map((r) => (r.details?.texts as string[]).length).sort((a, b) => b - a)).toEqual([25, 5]);
  expect(translateRequests()[0].details).toMatchObject({ target: 'fr', cache: true });

  // The page's blocks are fetched once per session: the original and back again asks for nothing.
  await readerView(page).getByRole('button', { name: 'Show the original' }).click();
  await expect(blocks(page).nth(29)).toHaveText('Paragraph 30: a river word and where it comes from.');
  await translateInto(page, 'French');
  await expect(blocks(page).nth(29)).toHaveText(/^\[fr\]/);
  expect(translateRequests()).toHaveLength(2);
});

test('the daily limit shows its notice at once, without a retry', async ({ page }) => {
  translationUsage(platform.store()).allowance = 0;
  await openAt(page, 1);
  await translateInto(page, 'German');
  await expect(readerView(page).getByText('You’ve used today’s translation allowance. It starts again tomorrow.')).toBeVisible();
  await page.waitForTimeout(2500);
  expect(translateRequests()).toHaveLength(1);
  // The original shows; the setting stays on.
  await expect(blocks(page).first()).toHaveText('The River');
});

test('a busy service is asked three more times, then the notice offers to try again', async ({ page }) => {
  test.setTimeout(60_000);
  platform.faults.add({ server: 'api', path: '/api/v14/translate', method: 'POST', action: { kind: 'status', status: 429, body: { error: 'rate-limited' } } });
  await openAt(page, 1);
  await translateInto(page, 'German');
  const notice = readerView(page).getByText('Translation is busy. Try again in a minute.');
  await expect(notice).toBeVisible({ timeout: 30_000 });
  expect(translateRequests()).toHaveLength(4);

  platform.faults.clear();
  await readerView(page).getByRole('button', { name: 'Try again' }).click();
  await expect(blocks(page).first()).toHaveText('[de] The River');
});

test('grammar aids follow the language being read: French gets syllables, not parts of speech', async ({ page }) => {
  await openAt(page, 1);
  await readerView(page).getByRole('button', { name: 'Grammar' }).click();
  const panel = page.getByRole('dialog', { name: 'Grammar' });
  await expect(panel.getByRole('switch', { name: /Nouns/ })).toBeEnabled();
  await panel.getByRole('switch', { name: /Nouns/ }).click();
  await page.keyboard.press('Escape');
  // English text: the nouns are marked (and coloured by the theme's rule). The tagger loads on
  // first use, which the development server first has to prepare: on a busy machine that takes a while.
  await expect(blocks(page).nth(1).locator('[data-pos="noun"]').first()).toBeVisible({ timeout: 20_000 });

  await translateInto(page, 'French');
  await expect(blocks(page).first()).toHaveText('[fr] The River');
  await readerView(page).getByRole('button', { name: 'Grammar' }).click();
  await expect(panel.getByText('For English text only, for now.')).toBeVisible();
  await expect(panel.getByRole('switch', { name: /Nouns/ })).toBeDisabled();
  await expect(panel.getByRole('switch', { name: /Nouns/ })).not.toBeChecked();
  await expect(panel.getByRole('switch', { name: 'Syllables' })).toBeEnabled();
  await panel.getByRole('switch', { name: 'Syllables' }).click();
  await page.keyboard.press('Escape');
  await expect(blocks(page).locator('[data-pos]')).toHaveCount(0);
  await expect(blocks(page).locator('[data-syl]').first()).toBeAttached();
});

test('a page that only carries on an earlier paragraph says so and leads to its start', async ({ page }) => {
  await openAt(page, READER_VIEW_PDF_CARRIED_PAGE);
  await expect(readerView(page).getByText('This page carries on a paragraph from page 8.')).toBeVisible();
  await expect(blocks(page)).toHaveCount(0);
  await readerView(page).getByRole('button', { name: 'Go to page 8' }).click();
  const carried = blocks(page).filter({ hasText: READER_VIEW_PDF_CARRIED_TEXT });
  await expect(carried).toBeVisible();
  // The break shows inside the paragraph where page 9 begins.
  await expect(carried.locator('[data-page-marker]')).toHaveText('Page 9');
  expect(await page.evaluate(() => window.__readerView.location())).toBe('8');
});

test('opening at a passage on page 9 whose paragraph starts on page 8 shows page 8 with the passage marked for a while', async ({ page }) => {
  await openAt(page, 1);
  await page.evaluate((text) => window.__readerView.openAt({ page: 9, text }), READER_VIEW_PDF_CARRIED_TEXT);
  // Finding where the passage's paragraph began reads the pages before it: slow on a busy machine.
  await expect(readerView(page).getByRole('region', { name: 'Page 8 of 9' })).toBeVisible({ timeout: 15_000 });
  const marked = () => page.evaluate(() => (CSS as unknown as { highlights: Map<string, Iterable<Range>> }).highlights.get('qm-reader-target'));
  await expect.poll(async () => page.evaluate(() => {
    const highlight = (CSS as unknown as { highlights: Map<string, Set<Range>> }).highlights.get('qm-reader-target');
    return highlight ? [...highlight].map((range) => range.toString()).join('') : '';
  })).toBe(READER_VIEW_PDF_CARRIED_TEXT);
  await page.waitForTimeout(4500);
  expect(await marked()).toBeUndefined();
});

test('the own text is kept per user: another user in the same tab does not see it', async ({ page }) => {
  await openAt(page, 1);
  await readerView(page).getByRole('button', { name: 'Use your own text' }).click();
  const field = page.getByRole('textbox', { name: 'Your text' });
  await field.fill('My first paragraph.\n\nAnd my second one,\nwith a line break.');
  await page.getByRole('button', { name: /Done editing/ }).click();
  const own = page.getByRole('region', { name: 'Your text' }).locator('[data-block]');
  await expect(own).toHaveText(['My first paragraph.', 'And my second one, with a line break.']);

  await page.evaluate(() => window.__readerView.setUser('user-b'));
  await expect(page.getByRole('textbox', { name: 'Your text' })).toHaveValue('');
  await page.evaluate(() => window.__readerView.setUser('user-a'));
  await expect(own).toHaveCount(2);
  expect(await page.evaluate(() => Object.keys(sessionStorage).filter((k) => k.startsWith('qm-own-text')))).toEqual(['qm-own-text.user-a']);

  // Own text is sent to translation privately.
  await translateInto(page, 'Spanish');
  await expect(own.first()).toHaveText('[es] My first paragraph.');
  expect(translateRequests().find((r) => (r.details?.texts as string[]).includes('My first paragraph.'))?.details?.cache).toBe(false);
});

test('without the module there is no reader view', async ({ page }) => {
  await page.goto(`${base}?modules=TTS`);
  await page.waitForFunction(() => typeof window.__readerView?.openAt === 'function');
  await page.locator('.qm-pdf-grid-cell').first().waitFor();
  await page.evaluate(() => window.__readerView.openAt({ page: 1 }));
  await page.waitForTimeout(500);
  await expect(readerView(page)).toHaveCount(0);
});
