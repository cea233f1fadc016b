import { expect, test, type Locator, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { richTextPageConfig } from '../pages/rich-text/vite.config.ts';

/**
 * The assessment editors in Chromium, on a page of questions: formatting and lists typed with
 * the keyboard and the toolbar, a table edited through its cell menu and hover bars, the typed
 * blanks with their shared toolbar, and an editor that starts only when it is scrolled to.
 */
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  vite = await createServer(richTextPageConfig());
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});

test.afterAll(async () => {
  await vite?.close();
});

async function open(page: Page) {
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(base);
  await page.locator('[data-question="rich"] [contenteditable="true"]').waitFor();
  return problems;
}

const richEditor = (page: Page) => page.locator('[data-question="rich"] [contenteditable="true"]');
const richToolbar = (page: Page) => page.locator('[data-question="rich"] [role="toolbar"]');
const sharedToolbar = (page: Page) => page.locator('[data-shared-toolbar="true"][role="toolbar"]');
const blank = (page: Page, index: number) => page.locator(`[data-blank-editor="form-answer-${index}"] [contenteditable="true"]`);

/** What an editor of the page last reported, once its report has come. */
async function lastReport(page: Page, which: 'rich' | 'form-answer-0' | 'form-answer-1', contains: string): Promise<string> {
  const read = () =>
    page.evaluate((key) => {
      const reports = window.__qmEditors;
      const list = key === 'rich' ? reports.rich : (reports.blanks[key] ?? []);
      return list[list.length - 1] ?? '';
    }, which);
  await expect.poll(read, { message: `the ${which} editor reported ${contains}` }).toContain(contains);
  return read();
}

const button = (toolbar: Locator, name: string) => toolbar.getByRole('button', { name, exact: true });

test('bold text and lists typed with the keyboard and the toolbar are exported with the stored classes', async ({ page }) => {
  const problems = await open(page);
  await richEditor(page).click();
  await page.keyboard.type('Water ');
  await page.keyboard.press('Control+b');
  await page.keyboard.type('evaporates');
  await expect(button(richToolbar(page), 'Bold')).toHaveAttribute('aria-pressed', 'true');
  await page.keyboard.press('Control+b');
  await page.keyboard.type(' from the sea.');
  await page.keyboard.press('Enter');

  await button(richToolbar(page), 'Bullet list').click();
  await page.keyboard.type('clouds');
  await page.keyboard.press('Enter');
  await page.keyboard.type('rain');
  // Tab indents the item and never leaves the editor; Shift+Tab brings it back.
  await page.keyboard.press('Tab');
  await expect(richEditor(page)).toBeFocused();
  await expect(richEditor(page).locator('ul ul li')).toHaveText('rain');
  await page.keyboard.press('Shift+Tab');
  await expect(richEditor(page).locator('ul ul')).toHaveCount(0);

  // Numbered styles turn the list into an upper-roman one; picking it again removes the list.
  await richToolbar(page).getByRole('button', { name: 'Numbered list' }).click();
  await page.getByRole('menuitem', { name: 'Uppercase Roman' }).click();
  await expect(richEditor(page)).toBeFocused();
  await expect(richEditor(page).locator('ol.qm-list-\\[upper-roman\\] > li')).toHaveCount(2);
  const listStyle = await richEditor(page).locator('ol').evaluate((ol) => getComputedStyle(ol).listStyleType);
  expect(listStyle).toBe('upper-roman');

  const html = await lastReport(page, 'rich', 'upper-roman');
  expect(html).toMatch(/<p class="qm-mb-1">.*<strong class="qm-text-base qm-font-bold"[^>]*>evaporates<\/strong>/);
  expect(html).toMatch(/<ol class="qm-ml-6 qm-mb-1 qm-list-\[upper-roman\]"><li value="1">.*clouds.*<li value="2">.*rain/);
  // The view shows the same answer with the editor's look.
  await expect(page.locator('[data-question="view"] ol > li')).toHaveText(['clouds', 'rain']);
  await expect(page.locator('[data-question="view"] strong')).toHaveCSS('font-weight', '700');

  await richToolbar(page).getByRole('button', { name: 'Numbered list' }).click();
  await page.getByRole('menuitem', { name: 'Uppercase Roman' }).click();
  await expect(richEditor(page).locator('ol')).toHaveCount(0);
  expect(problems).toEqual([]);
});

test('a table is inserted, edited through its cell menu and grown from its hover bars', async ({ page }) => {
  const problems = await open(page);
  await richEditor(page).click();
  await button(richToolbar(page), 'Insert table').click();
  const table = richEditor(page).locator('table');
  await expect(table.locator('tr')).toHaveCount(5);
  await expect(table.locator('tr').first().locator('td')).toHaveCount(3);
  await page.keyboard.type('one');
  await page.keyboard.press('Tab');
  await page.keyboard.type('two');

  const cells = table.locator('td');
  const cellMenu = async (item: string) => {
    await page.getByRole('button', { name: 'Table cell actions' }).click();
    await page.getByRole('menuitem', { name: item, exact: true }).click();
  };

  await cellMenu('Insert row below');
  await expect(table.locator('tr')).toHaveCount(6);

  await cells.first().click();
  await page.getByRole('button', { name: 'Table cell actions' }).click();
  await page.getByRole('menuitem', { name: 'Background Color' }).hover();
  await page.getByRole('menuitem', { name: 'Green' }).click();
  await expect(cells.first()).toHaveCSS('background-color', 'rgb(187, 247, 208)');

  // Dragging across two cells selects both; the menu then merges them, and unmerges again.
  const first = await cells.nth(0).boundingBox();
  const second = await cells.nth(1).boundingBox();
  await page.mouse.move(first!.x + 10, first!.y + 10);
  await page.mouse.down();
  await page.mouse.move(second!.x + 20, second!.y + 10, { steps: 5 });
  await page.mouse.up();
  await cellMenu('Merge cells');
  await expect(cells.first()).toHaveAttribute('colspan', '2');
  await expect(table.locator('tr').first().locator('td')).toHaveCount(2);
  await cells.first().click();
  await cellMenu('Unmerge cells');
  await expect(table.locator('tr').first().locator('td')).toHaveCount(3);

  await cells.first().click();
  await cellMenu('Add row header');
  await expect(table.locator('tr').first().locator('th')).toHaveCount(3);

  // Resting on the last row shows the bar that adds a row below the table.
  await table.locator('tr').last().locator('td').first().hover();
  await page.getByRole('button', { name: 'Add row' }).click();
  await expect(table.locator('tr')).toHaveCount(7);

  const html = await lastReport(page, 'rich', '<th');
  expect(html).toContain('<table class="qm-border-collapse qm-my-2 qm-border-unset qm-min-w-full">');
  expect(html).toMatch(/<th class="qm-table-cell [^"]*qm-table-cell-header/);
  expect(html).toMatch(/background-color: (#bbf7d0|rgb\(187, 247, 208\))/);

  await cells.first().click();
  await cellMenu('Delete table');
  await expect(richEditor(page).locator('table')).toHaveCount(0);
  expect(problems).toEqual([]);
});

test('the shared toolbar formats the blank that has focus and keeps it active through its menus', async ({ page }) => {
  const problems = await open(page);
  const toolbar = sharedToolbar(page);
  await expect(button(toolbar, 'Bold')).toBeDisabled();

  await blank(page, 0).click();
  await expect(button(toolbar, 'Bold')).toBeEnabled();
  await page.keyboard.type('ocean');
  await page.keyboard.press('Control+a');
  await button(toolbar, 'Bold').click();
  await expect(blank(page, 0).locator('strong')).toHaveText('ocean');
  await expect(button(toolbar, 'Bold')).toHaveAttribute('aria-pressed', 'true');

  // Through the colour menu the blank stays the toolbar's editor.
  await toolbar.getByRole('button', { name: 'Text color' }).click();
  await page.getByRole('menuitem', { name: 'Red' }).click();
  await expect(blank(page, 0)).toBeFocused();
  await expect(blank(page, 0).locator('strong')).toHaveCSS('color', 'rgb(239, 68, 68)');
  const first = await lastReport(page, 'form-answer-0', 'color');
  expect(first).toMatch(/<strong[^>]*style="color: (#ef4444|rgb\(239, 68, 68\));[^"]*"[^>]*>ocean<\/strong>/);

  // The second blank takes the toolbar over; the first keeps what it had.
  await blank(page, 1).click();
  await expect(button(toolbar, 'Bold')).toHaveAttribute('aria-pressed', 'false');
  await page.keyboard.type('vapour');
  await button(toolbar, 'Italic').click();
  await page.keyboard.type(' rising');
  await lastReport(page, 'form-answer-1', 'rising');
  await expect(blank(page, 1).locator('em')).toHaveText('rising');
  await expect(blank(page, 0).locator('em')).toHaveCount(0);

  // Focus going elsewhere leaves the toolbar without an editor.
  await page.getByText('The sun warms the').click({ position: { x: 5, y: 5 } });
  await expect(button(toolbar, 'Bold')).toBeDisabled();
  expect(problems).toEqual([]);
});

test('an editor far down the page is built only once it is scrolled to', async ({ page }) => {
  await open(page);
  const lazy = page.locator('[data-question="lazy"]');
  await expect(lazy.getByRole('status')).toHaveText('Loading editor...');
  await expect(lazy.locator('[contenteditable]')).toHaveCount(0);
  await lazy.scrollIntoViewIfNeeded();
  await expect(lazy.locator('[contenteditable="true"]')).toBeVisible();
  await expect(lazy.getByRole('status')).toHaveCount(0);
  await lazy.locator('[contenteditable="true"]').click();
  await page.keyboard.type('late answer');
  await expect.poll(() => page.evaluate(() => window.__qmEditors.lazy.at(-1) ?? '')).toContain('late answer');
});
