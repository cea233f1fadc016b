import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { speechState } from '@quillmere/test-platform/speech';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { signIn, student } from '@quillmere/test-platform/test-helpers';
import { readerViewPageConfig } from '../pages/reader-view/vite.config.ts';

/**
 * Read aloud in Chromium on reader view's test page, over the reader-view sampler and the
 * platform's speech service (tone WAVs with a mark per word). The device's speech synthesis is
 * replaced by a stand-in with one English voice, or none, so both kinds of voice are known.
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

declare global {
  interface Window {
    __spoken: string[];
  }
}

/** A device synthesiser with the given voices; each utterance ends 50 ms after it starts. */
async function deviceVoices(page: Page, voices: { name: string; lang: string }[]) {
  await page.addInitScript((list) => {
    window.__spoken = [];
    // The platform's utterance takes only its own voices; the stand-in's are plain records.
    class Utterance extends EventTarget {
      voice: unknown = null;
      lang = '';
      rate = 1;
      onend: ((event: Event) => void) | null = null;
      constructor(readonly text: string) {
        super();
      }
    }
    Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: Utterance, configurable: true });
    const platformVoices = list.map((v) => ({ ...v, voiceURI: '', localService: true, default: false }));
    let timer: ReturnType<typeof setTimeout> | undefined;
    const synth = Object.assign(new EventTarget(), {
      getVoices: () => platformVoices,
      speak(utterance: SpeechSynthesisUtterance) {
        window.__spoken.push(utterance.text);
        timer = setTimeout(() => utterance.onend?.(new Event('end') as SpeechSynthesisEvent), 50);
      },
      cancel: () => clearTimeout(timer),
      pause() {},
      resume() {},
      speaking: false,
      pending: false,
      paused: false,
    });
    Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
  }, voices);
}

const readerView = (page: Page) => page.getByTestId('reader-view');
const bar = (page: Page) => readerView(page).getByRole('toolbar', { name: 'Read aloud' });
const synthesized = () => platform.log.requests({ server: 'api', method: 'POST', path: '/api/v14/speech/synthesize' });

async function openAt(page: Page, pageNumber: number) {
  await page.goto(`${base}?token=${encodeURIComponent(token)}`);
  await page.waitForFunction(() => typeof window.__readerView?.openAt === 'function');
  await page.locator('.qm-pdf-grid-cell').first().waitFor();
  await page.evaluate((p) => window.__readerView.openAt({ page: p }), pageNumber);
  await expect(readerView(page).locator('[data-block]').first()).toHaveText('The River');
}

/** The spoken word's highlight, as often as the page draws. */
const spokenWords = (page: Page, ms: number) =>
  page.evaluate(
    (duration) =>
      new Promise<string[]>((resolve) => {
        const seen: string[] = [];
        const end = performance.now() + duration;
        const look = () => {
          const highlight = (CSS as unknown as { highlights: Map<string, Set<Range>> }).highlights.get('qm-read-word');
          const word = highlight ? [...highlight][0]?.toString() : undefined;
          if (word && seen.at(-1) !== word) seen.push(word);
          if (performance.now() < end) requestAnimationFrame(look);
          else resolve(seen);
        };
        look();
      }),
    ms,
  );

test('a cloud voice highlights each word as its mark comes, fetches the next sentence ahead, and steps through the speeds', async ({ page }) => {
  await deviceVoices(page, [{ name: 'Stand-in', lang: 'en-US' }]);
  await openAt(page, 1);
  await readerView(page).getByRole('button', { name: 'Read aloud' }).click();
  await expect(bar(page)).toBeVisible();
  const words = await spokenWords(page, 2500);
  expect(words.slice(0, 4)).toEqual(['The', 'River', 'Farmers', 'along']);
  // Each sentence is asked for ahead, while the one before plays.
  await expect.poll(() => synthesized().map((r) => r.details?.text).slice(0, 2)).toEqual([
    'The River',
    'Farmers along the banks depend on the careful conservation of water through the long dry summer months.',
  ]);
  expect(synthesized()[0].details).toMatchObject({ voiceId: 'en-GB-amelia', cache: true });
  expect(await page.evaluate(() => window.__spoken)).toEqual([]);

  const speeds: string[] = [];
  for (let i = 0; i < 5; i++) {
    const speed = bar(page).getByRole('button', { name: /^Speed / });
    speeds.push((await speed.getAttribute('aria-label'))!);
    await speed.click();
  }
  expect(speeds).toEqual([
    'Speed 1 times. Change to 1.25 times',
    'Speed 1.25 times. Change to 1.5 times',
    'Speed 1.5 times. Change to 2 times',
    'Speed 2 times. Change to 0.75 times',
    'Speed 0.75 times. Change to 1 times',
  ]);
  await bar(page).getByRole('button', { name: 'Stop reading aloud' }).click();
  await expect(bar(page)).toHaveCount(0);
});

test('the daily limit hands reading to a device voice with its notice, and the cloud is asked nothing more', async ({ page }) => {
  speechState(platform.store()).allowance = 0;
  await deviceVoices(page, [{ name: 'Stand-in', lang: 'en-US' }]);
  await openAt(page, 1);
  await readerView(page).getByRole('button', { name: 'Read aloud' }).click();
  await expect(readerView(page).getByText('You’ve used today’s allowance of online voices, so a voice on this device is reading.')).toBeVisible();
  await expect.poll(() => page.evaluate(() => window.__spoken.slice(0, 2))).toEqual([
    'The River',
    'Farmers along the banks depend on the careful conservation of water through the long dry summer months.',
  ]);
  // The refused sentence and the one fetched ahead of it; nothing after the hand-over.
  const asked = synthesized().length;
  await page.waitForTimeout(1000);
  expect(synthesized()).toHaveLength(asked);
  expect(synthesized().every((r) => r.status === 429)).toBe(true);
});

test('cloud trouble with no device voice stops reading and says why', async ({ page }) => {
  speechState(platform.store()).allowance = 0;
  await deviceVoices(page, []);
  await openAt(page, 1);
  await readerView(page).getByRole('button', { name: 'Read aloud' }).click();
  await expect(readerView(page).getByText('Read aloud stopped: there’s no voice on this device that can read this.')).toBeVisible();
  await expect(bar(page)).toHaveCount(0);
});

/** Clicks the middle of the first `word` in the reader view's text. */
async function clickWord(page: Page, word: string) {
  const box = await page.evaluate((target) => {
    for (const block of document.querySelectorAll('[data-testid="reader-view"] [data-block]')) {
      const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = (node as Text).data.search(new RegExp(`\\b${target}\\b`));
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + target.length);
        const rect = range.getBoundingClientRect();
        return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
      }
    }
    return undefined;
  }, word);
  await page.mouse.click(box!.x, box!.y);
}

test('a click on a word reads its whole sentence from that word, while playing and while paused', async ({ page }) => {
  await deviceVoices(page, [{ name: 'Stand-in', lang: 'en-US' }]);
  await openAt(page, 1);
  await readerView(page).getByRole('button', { name: 'Read aloud' }).click();
  await expect.poll(() => synthesized().length).toBeGreaterThan(0);
  await clickWord(page, 'sweet');
  const words = await spokenWords(page, 1200);
  expect(words.slice(0, 3)).toEqual(['sweet', 'as', 'it']);
  // The whole sentence is asked for, so it meets the same recording as a read from its start.
  expect(synthesized().map((r) => r.details?.text)).toContainEqual(expect.stringMatching(/^Each village keeps its own wells, .* of old stones\.$/));

  // Paused, a click moves the place and shows the word; Play reads on from there.
  await bar(page).getByRole('button', { name: 'Pause' }).click();
  await clickWord(page, 'Children');
  await expect.poll(() => spokenWords(page, 100)).toEqual(['Children']);
  await expect(bar(page).getByRole('button', { name: 'Play' })).toBeVisible();
  await bar(page).getByRole('button', { name: 'Play' }).click();
  expect((await spokenWords(page, 800)).slice(0, 3)).toEqual(['Children', 'learn', 'early']);
  expect(await page.evaluate(() => window.__spoken)).toEqual([]);
});
