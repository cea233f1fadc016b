import { expect, test, type Page } from '@playwright/test';
import { signInStudent, signInTeacher as signInTeacherOf, withReaderApp } from '../support/readerApp.ts';

/**
 * The home page's controls around the cards, in a browser build against the local platform: the
 * library search, the cloud form (create, edit, delete), the settings dialog and the page's toasts.
 */
const app = withReaderApp(5196);

const card = (page: Page, name: string) => page.locator(`[data-testid="cloud-card"][aria-label="${name}"]`);
const signInTeacher = (page: Page) => signInTeacherOf(page, app);
const results = (page: Page) => page.getByRole('region', { name: 'Cloud and content search results' });


test('the student finds a book by its title, and Ctrl+Shift+K leaves the search closed', async ({ page }) => {
  await signInStudent(page, app);
  await expect(page.getByRole('button', { name: 'Create cloud' })).toHaveCount(0);

  await page.locator('body').press('Control+Shift+K');
  await expect(page.getByRole('searchbox', { name: 'Search clouds and content' })).not.toBeFocused();
  await expect(results(page)).toHaveCount(0);

  await page.locator('body').press('Control+K');
  const field = page.getByRole('searchbox', { name: 'Search clouds and content' });
  await expect(field).toBeFocused();
  await field.fill('Numbered');
  const groups = results(page).getByRole('group');
  await expect(groups).toHaveCount(1);
  await expect(groups.first()).toHaveAccessibleName('Year 9 Science');
  await expect(groups.first().getByRole('button')).toHaveText(['Year 9 Science', /^Numbered Pages\s*Book$/]);

  await field.fill('zzzqqxx');
  await expect(results(page)).toContainText('No clouds or content found.');
  await field.press('Escape');
  await expect(field).toHaveValue('');
  await expect(results(page)).toHaveCount(0);

  // Choosing a book opens it as its tile would.
  await field.fill('Numbered');
  await results(page).getByRole('button', { name: /Numbered Pages/ }).click();
  await page.waitForURL(/\/read\//);
});

test('the teacher creates a cloud, edits only its description, and deletes it', async ({ page }) => {
  const logged: string[] = [];
  page.on('console', (message) => logged.push(message.text()));
  await signInTeacher(page);

  await page.getByRole('button', { name: 'Create cloud' }).click();
  const form = page.getByRole('dialog', { name: 'Create cloud' });
  const name = form.getByPlaceholder('Name *');
  const save = form.getByRole('button', { name: 'Save' });
  for (const [typed, message] of [
    ['ab', 'Name must be longer than 3 characters'],
    ['   ', 'Name must be longer than 3 characters'],
    ['My Purchases 2', 'My Purchases and My Interactive Logins are reserved names and cannot be used'],
    ['x'.repeat(101), 'Name must be less than 100 characters long'],
  ]) {
    await name.fill(typed);
    await expect(form.getByRole('alert')).toHaveText(message);
    await expect(save).toBeDisabled();
  }
  await name.fill('  Year 9\tHistory ');
  await form.getByLabel('Description').fill('Sources and essays');
  await expect(save).toBeEnabled();
  await save.click();
  await expect(form).toHaveCount(0);

  const created = card(page, 'Year 9 History');
  await expect(created).toBeVisible();
  const added = app.platform.log.requests({ server: 'api', method: 'POST', path: '/api/v14/add/cloud' });
  expect(added).toHaveLength(1);
  const held = app.platform.store().all('clouds').find((c) => c.name === 'Year 9 History')!;
  expect(held).toMatchObject({ description: 'Sources and essays', addBookAdminOnly: true });

  await created.getByRole('button', { name: 'Actions for Year 9 History' }).click();
  await page.getByRole('menuitem', { name: 'Edit' }).click();
  const edit = page.getByRole('dialog', { name: 'Edit Cloud' });
  await expect(edit.getByPlaceholder('Name *')).toHaveValue('Year 9 History');
  await edit.getByLabel('Description').fill('Sources, essays and a timeline');
  await edit.getByRole('button', { name: 'Save' }).click();
  await expect(edit).toHaveCount(0);
  const body = logged.find((line) => line.includes('Updating cloud:'));
  expect(JSON.parse(body!.slice(body!.indexOf('{')))).toEqual({ id: held.id, description: 'Sources, essays and a timeline' });
  await expect.poll(() => app.platform.store().all('clouds').find((c) => c.id === held.id)?.description).toBe('Sources, essays and a timeline');

  await created.getByRole('button', { name: 'Actions for Year 9 History' }).click();
  await page.getByRole('menuitem', { name: 'Edit' }).click();
  await edit.getByRole('button', { name: 'Delete' }).click();
  await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
  await expect(edit).toHaveCount(0);
  await expect(created).toHaveCount(0);
  await expect.poll(() => app.platform.store().all('clouds').find((c) => c.id === held.id)?.deleted ?? true).toBe(true);
});

test('creating a cloud while empty clouds are hidden shows them again and says so', async ({ page }) => {
  await signInTeacher(page);
  await page.getByRole('button', { name: 'Account menu' }).click();
  await expect(page.getByRole('menu')).toContainText('Version: ');
  await page.getByRole('menuitem', { name: 'Settings' }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByLabel('Hide Empty Clouds').click();
  await settings.getByRole('button', { name: 'Save' }).click();
  await expect(card(page, 'My Interactive Logins')).toHaveCount(0);

  await page.getByRole('button', { name: 'Create cloud' }).click();
  const form = page.getByRole('dialog', { name: 'Create cloud' });
  await form.getByPlaceholder('Name *').fill('Art Club');
  await form.getByRole('button', { name: 'Save' }).click();
  const toast = page.getByRole('status').filter({ hasText: 'Empty Clouds are now visible' });
  await expect(toast).toContainText("Hide them again via 'Settings > Hide Empty Clouds'");
  await expect(card(page, 'Art Club')).toBeVisible();
  await expect(card(page, 'My Interactive Logins')).toBeVisible();
  await toast.getByRole('button', { name: 'Close' }).click();
  await expect(toast).toHaveCount(0);
});

test('the layout toggles switch between list and grid, and Logout signs out', async ({ page }) => {
  await signInTeacher(page);
  const layout = page.getByLabel('Content layout');
  const list = layout.getByLabel('List view');
  const grid = layout.getByLabel('Grid view');
  await expect(grid).toHaveAttribute('data-state', 'on');
  await list.click();
  await expect(list).toHaveAttribute('data-state', 'on');
  await expect(grid).toHaveAttribute('data-state', 'off');
  // One of the two is always chosen: pressing the chosen one again keeps it.
  await list.click();
  await expect(list).toHaveAttribute('data-state', 'on');
  await grid.click();
  await expect(grid).toHaveAttribute('data-state', 'on');

  await page.getByRole('button', { name: 'Account menu' }).click();
  await expect(page.getByRole('menu')).toContainText('Tara Teacher');
  await page.getByRole('menuitem', { name: 'Logout' }).click();
  await expect(page.getByTestId('cloud-card')).toHaveCount(0, { timeout: 30_000 });
});
