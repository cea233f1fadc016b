import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { DEMO_PDF_WORDS } from '@quillmere/test-platform/fixtures/pdf';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The reader's search bar in a browser build against the local platform, signed in as the demo
 * student, on the six-page "Demo Reader" whose known words lie on known pages.
 */
const app = withReaderApp(5193);

const words = Object.entries(DEMO_PDF_WORDS);

/** Signs the student in and opens "Demo Reader" from its tile, on its first page. */
async function openDemoReader(page: Page) {
  await signInStudent(page, app);
  const card = page.locator('[data-testid="cloud-card"][aria-label="Reading Club"]');
  await card.getByRole('button', { name: 'Demo Reader', exact: true }).click({ timeout: 45_000 });
  await expect(page).toHaveURL(new RegExp(`/read/${DEMO_CLOUD_IDS.readingClub}/${DEMO_BOOK_IDS.demoPdf}`));
  await expect(textLayer(page, 1)).toContainText('Quillmere Demo Reader', { timeout: 30_000 });
}

const textLayer = (page: Page, position: number) => page.locator(`.qm-pdf-grid-cell[data-position="${position}"] .textLayer`);
const selectedMatch = (page: Page) => page.locator('.qm-pdf-grid-cell .textLayer .highlight.selected');
const counter = (page: Page) => page.getByTestId('search-match-status');
const field = (page: Page) => page.getByRole('textbox', { name: 'Search this book' });

/** The grid cell holding the selected match, which must be on screen. */
async function expectMatchShownOn(page: Page, position: number, text: string) {
  const match = selectedMatch(page);
  await expect(match).toHaveCount(1);
  await expect(match).toHaveText(new RegExp(text, 'i'));
  await expect(textLayer(page, position).locator('.highlight.selected')).toBeInViewport();
}

async function openSearch(page: Page) {
  await page.getByRole('button', { name: 'Search', exact: true }).click();
  await expect(field(page)).toBeFocused();
}

test('a known word is counted, shown on its page and highlighted in the text layer', async ({ page }) => {
  await openDemoReader(page);
  await openSearch(page);
  for (const [word, pageNumber] of words) {
    await field(page).fill(word);
    await expect(counter(page)).toHaveText('1 of 1');
    await expectMatchShownOn(page, pageNumber, word);
  }
  // The reader's place follows the match into the address.
  const [lastWord, lastPage] = words.at(-1)!;
  await expect(page).toHaveURL(new RegExp(`[?&]p=${lastPage}(&|$)`));
  // Diacritics are ignored, so an accented spelling finds the plain word.
  await field(page).fill(lastWord.replace('o', 'ó'));
  await expect(counter(page)).toHaveText('1 of 1');
});

test('any of the words: Enter and Shift+Enter step through the matches across pages', async ({ page }) => {
  await openDemoReader(page);
  await openSearch(page);
  await page.getByRole('button', { name: 'Search options' }).click();
  const phrase = page.getByRole('menuitemcheckbox', { name: 'Whole phrase (off: any of the words)' });
  await expect(phrase).toHaveAttribute('aria-checked', 'true');
  await phrase.click();
  await expect(phrase).toHaveAttribute('aria-checked', 'false');
  await page.keyboard.press('Escape');
  await expect(page.getByRole('menu')).toHaveCount(0);

  // The words in page order, each once in the book.
  const ordered = [...words].sort((a, b) => a[1] - b[1]);
  await field(page).fill(ordered.map(([word]) => word).join(' '));
  const total = ordered.length;
  await expect(counter(page)).toHaveText(`1 of ${total}`);
  await expectMatchShownOn(page, ordered[0][1], ordered[0][0]);

  for (let i = 1; i < total; i++) {
    await field(page).press('Enter');
    await expect(counter(page)).toHaveText(`${i + 1} of ${total}`);
    await expectMatchShownOn(page, ordered[i][1], ordered[i][0]);
  }
  // Past the last match the search wraps to the first.
  await field(page).press('Enter');
  await expect(counter(page)).toHaveText(`1 of ${total}`);
  await expectMatchShownOn(page, ordered[0][1], ordered[0][0]);
  await field(page).press('Shift+Enter');
  await expect(counter(page)).toHaveText(`${total} of ${total}`);
  await expectMatchShownOn(page, ordered[total - 1][1], ordered[total - 1][0]);
});

test('a word on no page shows "No matches" with the match buttons off; Escape closes and clears', async ({ page }) => {
  await openDemoReader(page);
  await openSearch(page);
  await field(page).fill('xylophone');
  await expect(counter(page)).toHaveText('No matches');
  await expect(page.getByRole('button', { name: 'Next match (Enter)' })).toBeDisabled();
  await expect(page.getByRole('button', { name: 'Previous match (Shift+Enter)' })).toBeDisabled();

  const [word, pageNumber] = words[0];
  await field(page).fill(word);
  await expect(counter(page)).toHaveText('1 of 1');
  await expect(page.getByRole('button', { name: 'Next match (Enter)' })).toBeEnabled();
  await expectMatchShownOn(page, pageNumber, word);

  await field(page).press('Escape');
  await expect(field(page)).toHaveCount(0);
  await expect(page.locator('.textLayer .highlight')).toHaveCount(0);
  // Opened again, the search starts empty.
  await openSearch(page);
  await expect(field(page)).toHaveValue('');
  await expect(counter(page)).toHaveText('');
});
