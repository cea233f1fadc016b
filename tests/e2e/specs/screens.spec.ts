import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { expect, test, type Page } from '@playwright/test';
import { DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { AREAS, BOOK_TEXT, BRAND_FAMILIES, SCREEN_SCROLLERS, screenFindings, type ScreenArea } from '@quillmere/shell-tests/screen-checks';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The screens whose behaviour the other specs check in Chromium, looked at the way the shell's
 * screen suite looks at them: at each window width nothing of a bar, sheet or dialog outside the
 * window or cut off, no sideways scrolling, and the interface's text in its own fonts. The
 * pictures go to build/screens/chromium/ to be looked at; the baselines are the shell's alone.
 */
const app = withReaderApp(5195);

const CAPTURES = fileURLToPath(new URL('../../../build/screens/chromium/', import.meta.url));
const WIDTHS: Record<number, number> = { 800: 600, 1100: 760, 1400: 900 };
const BARS = [AREAS.topBar, AREAS.bottomBar];

const cell = (page: Page, position: number) => page.locator(`.qm-pdf-grid-cell[data-position="${position}"]`);
const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });

interface Screen {
  name: string;
  areas: ScreenArea[];
  /** Brings the page to the screen from the one before. */
  show(page: Page, width: number): Promise<void>;
  /** Undoes what `show` opened. */
  leave?(page: Page): Promise<void>;
}

async function showBars(page: Page, width: number) {
  // Below 1028 pixels the bars come out with a tap on the page; wider windows pin them.
  if (width < 1028 && !(await page.locator('.top-toolbar').isVisible())) {
    const box = (await cell(page, 1).boundingBox())!;
    await cell(page, 1).click({ position: { x: box.width / 2, y: Math.min(box.height / 2, 300) } });
  }
  await expect(page.locator('.top-toolbar[data-state="open"]')).toBeVisible();
  await expect(page.locator('.bottom-toolbar[data-state="open"]')).toBeVisible();
}

const SCREENS: Screen[] = [
  { name: 'home', areas: [AREAS.cloudCards], show: async (page) => expect(page.getByTestId('cloud-card')).toHaveCount(5) },
  {
    name: 'tile-details',
    areas: [AREAS.dialog],
    show: async (page) => {
      await page.locator(`[data-cloud-id="${DEMO_CLOUD_IDS.readingClub}"]`).getByRole('button', { name: 'About Demo Reader' }).click();
      await expect(page.getByRole('dialog')).toBeVisible();
    },
    leave: (page) => page.keyboard.press('Escape'),
  },
  {
    name: 'reader',
    areas: BARS,
    show: async (page, width) => {
      await page.locator('[data-cloud-id="' + DEMO_CLOUD_IDS.readingClub + '"]').getByRole('button', { name: 'Demo Reader', exact: true }).click();
      await expect(cell(page, 1).locator('.textLayer')).toContainText('Quillmere Demo Reader', { timeout: 30_000 });
      await showBars(page, width);
    },
  },
  {
    name: 'display-settings',
    areas: [...BARS, AREAS.popover],
    show: async (page) => {
      await button(page, 'Display settings').click();
      await expect(page.getByTestId('pdf-settings')).toBeVisible();
    },
    leave: (page) => page.keyboard.press('Escape'),
  },
  {
    name: 'bookmarks',
    areas: [...BARS, AREAS.sheet],
    show: async (page) => {
      await button(page, 'Bookmarks').click();
      await expect(page.getByRole('dialog', { name: 'Bookmarks' })).toBeVisible();
    },
    leave: (page) => button(page, 'Close Bookmarks').click(),
  },
  {
    name: 'contents',
    areas: [...BARS, AREAS.sheet],
    show: async (page) => {
      await button(page, 'Table of contents').click();
      await expect(page.getByRole('dialog', { name: 'Table of contents' })).toBeVisible();
    },
    leave: (page) => button(page, 'Close Table of contents').click(),
  },
  {
    name: 'print',
    areas: [AREAS.dialog],
    show: async (page) => {
      await button(page, 'Print').click();
      await expect(page.getByRole('dialog', { name: 'Print PDF' }).getByRole('button', { name: 'Select' })).toBeVisible();
    },
    leave: (page) => page.getByRole('dialog', { name: 'Print PDF' }).getByRole('button', { name: 'Cancel' }).click(),
  },
  {
    name: 'search',
    areas: [AREAS.topBar, AREAS.searchBar],
    show: async (page) => {
      await button(page, 'Search').click();
      await page.getByLabel('Search this book').fill('photosynthesis');
      await expect(page.getByTestId('search-match-status')).toHaveText('1 of 1');
    },
    leave: (page) => page.getByLabel('Search this book').press('Escape'),
  },
];

test('the page checks name a control past the window, one cut off, two on top of each other, sideways scrolling and text in a foreign font, and pass a list scrolled in its box', async ({ page }) => {
  await page.setViewportSize({ width: 400, height: 300 });
  const bar = (controls: string) =>
    `<div class="bar" style="display:flex;gap:8px;overflow:hidden;width:300px;font-family:Montserrat">${controls}</div>`;
  const findingsFor = async (body: string) => {
    await page.setContent(`<!doctype html><body style="margin:0;font-family:Montserrat">${body}</body>`);
    return page.evaluate(screenFindings, { areas: [{ selector: '.bar' }] });
  };
  // A list of rows in a box of the bar, scrolling downwards or clipping what overflows.
  const rows = Array.from({ length: 30 }, (_, i) => `<button style="display:block;height:20px">Row ${i + 1}</button>`).join('');
  const list = (overflow: string) => `<div class="bar" style="font-family:Montserrat"><div style="height:120px;overflow-y:${overflow}">${rows}</div></div>`;
  // Fonts are left out here: a bare page has no faces of the interface's families to load.
  expect(await findingsFor(bar('<button>One</button><button>Two</button>'))).toEqual([]);
  // Rows scrolled out of their list, and so out of the window, are not cut off.
  expect(await findingsFor(list('auto'))).toEqual([]);
  const cases: [string, string, RegExp][] = [
    ['past the window', bar('<button style="position:relative;left:420px">Far</button>'), /"Far" in \.bar lies outside the 400×300 window/],
    ['cut off by the bar', bar('<button style="flex:none;width:200px">Wide</button><button style="flex:none;width:150px">Last</button>'), /"Last" in \.bar is cut off by <div\.bar>/],
    ['on top of each other', bar('<button>One</button><button style="margin-left:-30px">Two</button>'), /"One" and <button> "Two" in \.bar overlap/],
    ['cut off by a box that does not scroll', list('hidden'), /"Row 7" in \.bar is cut off by <div>/],
    ['a scrolling list past the window', `<div style="height:250px"></div>${list('auto')}`, /<div> "Row 1Row 2.*" in \.bar lies outside the 400×300 window/],
    ['sideways scrolling', `${bar('<button>One</button>')}<div style="overflow-x:auto;width:200px"><div style="width:600px">wide</div></div>`, /scrolls sideways: 600 px of content in 200 px/],
  ];
  for (const [what, body, finding] of cases) {
    const findings = await findingsFor(body);
    expect(findings.some((line) => finding.test(line)), `${what}: ${JSON.stringify(findings)}`).toBe(true);
  }
  await page.setContent('<!doctype html><body><p style="font-family:serif">Serif text</p></body>');
  const fonts = await page.evaluate(screenFindings, { families: ['Montserrat'] });
  expect(fonts).toContain('no face of Montserrat has loaded (loaded: none)');
  expect(fonts.some((line) => /^text is set in serif, not the interface's fonts, for example <p> "Serif text"$/.test(line))).toBe(true);
});

for (const [width, height] of Object.entries(WIDTHS).map(([w, h]) => [Number(w), h])) {
  test(`the screens at ${width} px fit the window and use the interface's fonts`, async ({ page }) => {
    test.setTimeout(120_000);
    mkdirSync(CAPTURES, { recursive: true });
    await page.setViewportSize({ width, height });
    await signInStudent(page, app);
    const found: Record<string, string[]> = {};
    for (const screen of SCREENS) {
      await screen.show(page, width);
      await page.mouse.move(2, height - 2);
      await page.evaluate(() => document.fonts.ready.then(() => undefined));
      const findings = await page.evaluate(screenFindings, {
        areas: screen.areas,
        scrollers: SCREEN_SCROLLERS,
        skipText: BOOK_TEXT,
        families: BRAND_FAMILIES,
      });
      if (findings.length > 0) found[screen.name] = findings;
      await page.screenshot({ path: `${CAPTURES}${screen.name}-${width}.png` });
      await screen.leave?.(page);
    }
    expect(found).toEqual({});
  });
}
