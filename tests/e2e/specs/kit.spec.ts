import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { kitPageConfig } from '../pages/kit/vite.config.ts';

/**
 * Both component kits in Chromium: every family renders, pop-ups land in their mount points, and
 * focus moves the way a keyboard user needs it to, which jsdom cannot show.
 */
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  vite = await createServer(kitPageConfig());
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});

test.afterAll(async () => {
  await vite?.close();
});

const POPUP_ROOT = 'body > div.quillmere-ui.quillmere-ui-reset[data-qm-popup-root]';

async function open(page: Page) {
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(base);
  await page.locator('[data-family]').first().waitFor();
  return problems;
}

const family = (page: Page, name: string) => page.locator(`[data-family="${name}"]`);

test('every family of both kits renders a visible element, with the kit styles applied and no page error', async ({ page }) => {
  const problems = await open(page);
  const checks: [string, (p: Page) => ReturnType<Page['locator']>][] = [
    ['ui-buttons', (p) => family(p, 'ui-buttons').getByRole('button', { name: 'Default' })],
    ['ui-forms', (p) => family(p, 'ui-forms').getByRole('grid')],
    ['ui-overlays', (p) => family(p, 'ui-overlays').getByRole('menubar')],
    ['ui-structure', (p) => family(p, 'ui-structure').getByRole('tab', { name: 'Tab A' })],
    ['ui-typography', (p) => family(p, 'ui-typography').getByRole('heading', { name: 'Heading one' })],
    ['ui-toaster', (p) => family(p, 'ui-toaster').getByRole('button', { name: 'Raise toast' })],
    ['ui-data-table', (p) => family(p, 'ui-data-table').getByRole('cell', { name: 'Reader 10', exact: true })],
    ['old-adapters', (p) => family(p, 'old-adapters').getByPlaceholder('Search')],
    ['old-overlays', (p) => family(p, 'old-overlays').getByRole('button', { name: 'Open modal' })],
    ['old-content', (p) => family(p, 'old-content').getByText('Allowed content')],
    ['old-media', (p) => family(p, 'old-media').locator('canvas')],
    ['old-ready-made', (p) => family(p, 'old-ready-made').getByText('List item')],
  ];
  for (const [name, locate] of checks) {
    await expect(locate(page), name).toBeVisible();
  }
  // The DataTable over 25 rows shows the first 10 and a button per page.
  await expect(family(page, 'ui-data-table').getByRole('row')).toHaveCount(11);
  // The preset's utilities are in the style sheet: the default button takes the theme's primary.
  const colours = await family(page, 'ui-buttons')
    .getByRole('button', { name: 'Default' })
    .evaluate((button) => {
      const probe = document.createElement('div');
      probe.style.backgroundColor = 'hsl(var(--primary))';
      document.body.appendChild(probe);
      const theme = getComputedStyle(probe).backgroundColor;
      probe.remove();
      return { button: getComputedStyle(button).backgroundColor, theme };
    });
  expect(colours.theme).not.toBe('rgba(0, 0, 0, 0)');
  expect(colours.button).toBe(colours.theme);
  // The chart library drew into its canvas.
  const painted = await family(page, 'old-media')
    .locator('canvas')
    .evaluate((canvas: HTMLCanvasElement) => {
      const { data } = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height);
      return data.some((value, index) => index % 4 === 3 && value > 0);
    });
  expect(painted).toBe(true);
  // The frame portal's children live in the frame's own document.
  const frame = page.frameLocator('iframe[title="Frame portal"]');
  await expect(frame.getByText('Inside the frame')).toBeVisible();
  expect(problems).toEqual([]);
});

test.describe('pop-ups of the UI kit mount into the kit mount point', () => {
  const popups: { name: string; openWith: (p: Page) => Promise<void>; content: string }[] = [
    { name: 'dialog', openWith: (p) => p.getByRole('button', { name: 'Open dialog' }).click(), content: '[data-testid="dialog"]' },
    { name: 'alert dialog', openWith: (p) => p.getByRole('button', { name: 'Delete', exact: true }).click(), content: '[data-testid="alert-dialog"]' },
    { name: 'sheet', openWith: (p) => p.getByRole('button', { name: 'Open sheet' }).click(), content: '[data-testid="sheet"]' },
    { name: 'popover', openWith: (p) => p.getByRole('button', { name: 'Open popover' }).click(), content: '[data-testid="popover"]' },
    { name: 'tooltip', openWith: (p) => p.getByRole('button', { name: 'Hover me' }).hover(), content: '[data-testid="tooltip"]' },
    { name: 'dropdown menu', openWith: (p) => p.getByRole('button', { name: 'Open menu' }).click(), content: '[data-testid="dropdown"]' },
    { name: 'menubar menu', openWith: (p) => p.getByRole('menuitem', { name: 'File' }).click(), content: '[data-testid="menubar"]' },
    { name: 'select', openWith: (p) => p.getByRole('combobox', { name: 'Fruit' }).click(), content: '[role="listbox"]' },
  ];
  for (const { name, openWith, content } of popups) {
    test(name, async ({ page }) => {
      await open(page);
      await openWith(page);
      await expect(page.locator(`${POPUP_ROOT} ${content}`)).toBeVisible();
      // Exactly one mount point, and none of the pop-up inside the app's own tree.
      await expect(page.locator(POPUP_ROOT)).toHaveCount(1);
      await expect(page.locator(`#gallery-root ${content}`)).toHaveCount(0);
    });
  }

  test('a toast of the toaster', async ({ page }) => {
    await open(page);
    await page.getByRole('button', { name: 'Raise toast' }).click();
    await expect(page.locator(POPUP_ROOT).getByText('Saved the note')).toBeVisible();
    await expect(page.locator(POPUP_ROOT).getByText('Shared with the class')).toBeVisible();
  });
});

test.describe('overlays of the older kit', () => {
  test('Modal renders into "modal-root", takes focus and locks the page until its fade-out ends', async ({ page }) => {
    await open(page);
    const body = page.locator('body');
    await expect(body).not.toHaveClass(/\bmodal-open\b/);
    await page.getByRole('button', { name: 'Open modal' }).click();
    const dialog = page.locator('#modal-root [role="dialog"]');
    await expect(dialog).toBeVisible();
    await expect(dialog).toContainText('Old modal body');
    await expect(body).toHaveClass(/\bmodal-open\b/);
    await expect(dialog).toBeFocused();
    await page.keyboard.press('Escape');
    await expect(dialog).toHaveCount(0);
    await expect(body).not.toHaveClass(/\bmodal-open\b/);
  });

  test('the media browser and the confirmation open as modals over "modal-root"', async ({ page }) => {
    await open(page);
    await page.getByRole('button', { name: 'Open media browser' }).click();
    // The first tag in sorted order ("doc") is selected.
    await expect(page.locator('#modal-root').getByText('syllabus.pdf')).toBeVisible();
    await expect(page.locator('#modal-root').getByText('lesson.mp4')).toHaveCount(0);
    await page.keyboard.press('Escape');
    await expect(page.locator('#modal-root [role="dialog"]')).toHaveCount(0);

    await page.getByRole('button', { name: 'Remove book' }).click();
    const confirmation = page.locator('#modal-root [role="dialog"]');
    await expect(confirmation).toContainText('It leaves the shelf.');
    await confirmation.getByRole('button', { name: 'Confirm' }).click();
    await expect(page.getByTestId('confirmation')).toHaveText('confirmed');
    await expect(confirmation).toHaveCount(0);
    await expect(page.locator('body')).not.toHaveClass(/\bmodal-open\b/);
  });

  test('Toast renders into "toast-root" as an alert and closes from its button', async ({ page }) => {
    await open(page);
    await page.getByRole('button', { name: 'Show old toast' }).click();
    const toast = page.locator('#toast-root [role="alert"]');
    await expect(toast).toBeVisible();
    await expect(toast).toContainText('Upload finished');
    await toast.getByRole('button', { name: 'Close' }).click();
    await expect(toast).toHaveCount(0);
  });
});

test.describe('focus in dialogs', () => {
  const activeLabel = (page: Page) =>
    page.evaluate(() => {
      const active = document.activeElement as HTMLElement | null;
      return active?.getAttribute('aria-label') ?? active?.textContent?.trim() ?? '';
    });

  test('the dialog keeps Tab and Shift+Tab inside itself and gives focus back to its trigger on Escape', async ({ page }) => {
    await open(page);
    const trigger = page.getByRole('button', { name: 'Open dialog' });
    await trigger.focus();
    await page.keyboard.press('Enter');
    const dialog = page.locator(`${POPUP_ROOT} [data-testid="dialog"]`);
    await expect(dialog).toBeVisible();
    await expect(dialog.getByLabel('Cloud name')).toBeFocused();

    // Cycle further than the dialog has controls, both ways: focus never leaves it.
    const seen = new Set<string>();
    for (const key of ['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) {
      await page.keyboard.press(key);
      expect(await dialog.evaluate((element) => element.contains(document.activeElement)), `after ${key}`).toBe(true);
      seen.add(await activeLabel(page));
    }
    expect([...seen].sort()).toEqual(['Close', 'Cloud name', 'Save']);

    await page.keyboard.press('Escape');
    await expect(dialog).toHaveCount(0);
    await expect(trigger).toBeFocused();
  });

  test('closing the dialog with its own button also gives focus back to the trigger', async ({ page }) => {
    await open(page);
    const trigger = page.getByRole('button', { name: 'Open dialog' });
    await trigger.click();
    const dialog = page.locator(`${POPUP_ROOT} [data-testid="dialog"]`);
    await dialog.getByRole('button', { name: 'Save' }).click();
    await expect(dialog).toHaveCount(0);
    await expect(trigger).toBeFocused();
  });

  test('the alert dialog starts on its cancel action, traps focus, and gives focus back on cancel', async ({ page }) => {
    await open(page);
    const trigger = page.getByRole('button', { name: 'Delete', exact: true });
    await trigger.click();
    const dialog = page.locator(`${POPUP_ROOT} [data-testid="alert-dialog"]`);
    await expect(dialog.getByRole('button', { name: 'Keep' })).toBeFocused();
    for (const key of ['Tab', 'Tab', 'Tab']) {
      await page.keyboard.press(key);
      expect(await dialog.evaluate((element) => element.contains(document.activeElement)), `after ${key}`).toBe(true);
    }
    await page.keyboard.press('Shift+Tab');
    await expect(dialog.getByRole('button', { name: 'Keep' })).toBeFocused();
    await page.keyboard.press('Enter');
    await expect(dialog).toHaveCount(0);
    await expect(trigger).toBeFocused();
  });
});
