import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { richNotePageConfig } from '../pages/rich-note/vite.config.ts';

/**
 * The rich note's form in Chromium: formatting typed with the keyboard and the toolbar, a paste
 * from another program, Tab in a list and out of the editor, a table with real layout (the add
 * bars, the cell menu, a column dragged narrower than its minimum), and the saved note shown back.
 */
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  vite = await createServer(richNotePageConfig());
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
  await editor(page).waitFor();
  return problems;
}

const editor = (page: Page) => page.locator('[data-rich-note-editor] [contenteditable="true"]');
const toolbar = (page: Page) => page.getByRole('toolbar', { name: 'Formatting' });
const tool = (page: Page, name: string) => toolbar(page).getByRole('button', { name, exact: true });
const savedNotes = (page: Page) => page.evaluate(() => window.__qmNotes);

test('formatting, a list nested with Tab and a link are saved and shown back with the stored classes', async ({ page }) => {
  const problems = await open(page);
  await editor(page).click();
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Rain is ');
  await page.keyboard.press('Control+b');
  await page.keyboard.type('important');
  await expect(tool(page, 'Bold')).toHaveAttribute('aria-pressed', 'true');
  await page.keyboard.press('Control+b');

  // Tab in the second item nests it; the form's Save is not reached by it.
  await editor(page).getByText('Condensation').click();
  await page.keyboard.press('End');
  await page.keyboard.press('Tab');
  await expect(editor(page).locator('li.qm-list-none ul li')).toHaveText('Condensation');

  await page.getByRole('button', { name: 'Text colour' }).click();
  await page.getByRole('menuitem', { name: 'Red' }).click();
  await page.keyboard.type(' and rain');

  await editor(page).getByText('important').dblclick();
  await tool(page, 'Insert link').click();
  await page.getByRole('textbox', { name: 'Link URL' }).fill(' https://example.org/rain ');
  await page.keyboard.press('Enter');
  await expect(tool(page, 'Remove link')).toBeVisible();
  expect(await savedNotes(page)).toHaveLength(0);

  await page.getByRole('button', { name: 'Save' }).click();
  const [note] = await savedNotes(page);
  expect(note.data.html).toContain('<strong class="qm-font-bold"');
  expect(note.data.html).toContain('href="https://example.org/rain"');
  expect(note.data.html).toMatch(/color: (#ef4444|rgb\(239, 68, 68\))/);
  const shown = page.locator('[data-saved-note] a[href="https://example.org/rain"]');
  await expect(shown).toHaveAttribute('target', '_blank');
  await expect(shown).toHaveAttribute('rel', 'noopener noreferrer');
  expect(problems).toEqual([]);
});

test('Tab in a paragraph moves on to the form; a paste keeps bold and colour but not the source font', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const problems = await open(page);
  await editor(page).getByText('moves water').click();
  await page.keyboard.press('Tab');
  await expect(editor(page)).not.toBeFocused();

  await editor(page).click();
  await page.keyboard.press('Control+End');
  await page.evaluate(async () => {
    const html = '<p><b style="font-family: Georgia; font-size: 40px">Clouds</b> <span style="color: #3b82f6; font-size: 30px">form</span></p>';
    await navigator.clipboard.write([
      new ClipboardItem({ 'text/html': new Blob([html], { type: 'text/html' }), 'text/plain': new Blob(['Clouds form'], { type: 'text/plain' }) }),
    ]);
  });
  await page.keyboard.press('Control+v');
  const pasted = editor(page).getByText('Clouds');
  await expect(pasted).toHaveCSS('font-weight', '700');
  const fontSize = await editor(page).getByText('moves water').evaluate((element) => getComputedStyle(element).fontSize);
  await expect(pasted).toHaveCSS('font-size', fontSize);
  await expect(editor(page).getByText('form', { exact: true })).toHaveCSS('color', 'rgb(59, 130, 246)');
  expect(problems).toEqual([]);
});

test('a table: add bars, the cell menu and a column that stops at its minimum width', async ({ page }) => {
  const problems = await open(page);
  await editor(page).click();
  await page.keyboard.press('Control+End');
  await tool(page, 'Insert table').click();
  const table = editor(page).locator('table');
  await expect(table.locator('tr')).toHaveCount(5);
  await expect(table.locator('tr').first().locator('td')).toHaveCount(3);

  // The hover bar under the last row adds a row.
  await table.locator('tr').last().locator('td').first().hover();
  await page.getByRole('button', { name: 'Add row' }).click();
  await expect(table.locator('tr')).toHaveCount(6);

  // The cell menu: no merging here; a row header.
  await table.locator('tr').first().locator('td').first().click();
  await page.getByRole('button', { name: 'Table cell actions' }).click();
  const menu = page.getByRole('menu');
  await expect(menu.getByRole('menuitem', { name: 'Merge cells' })).toHaveCount(0);
  await menu.getByRole('menuitem', { name: 'Add row header' }).click();
  await expect(table.locator('tr').first().locator('th')).toHaveCount(3);

  // Drag the first column's right edge far to the left: it stops at 92 px.
  const cell = table.locator('tr').nth(1).locator('td').first();
  const box = (await cell.boundingBox())!;
  await page.mouse.move(box.x + box.width - 1, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 10, box.y + box.height / 2, { steps: 4 });
  await expect(page.locator('[data-table-resizer="guide"]')).toHaveCSS('width', '3px');
  await page.mouse.up();
  // The stored width; the note's table still fills its box, so the cell itself may be wider.
  await expect(table.locator('col').first()).toHaveAttribute('style', /width: 92px/);
  expect(problems).toEqual([]);
});

test('opening and cancelling the form saves nothing', async ({ page }) => {
  const problems = await open(page);
  await page.getByRole('button', { name: 'Cancel' }).click();
  expect(await savedNotes(page)).toHaveLength(0);
  await expect(page.getByRole('radio', { name: 'Embedded' })).toHaveAttribute('aria-checked', 'true');
  expect(problems).toEqual([]);
});
