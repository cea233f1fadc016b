// Read aloud in the real program, signed in as the demo student (who has the "TTS" module) on
// "Demo Reader". Under Xvfb WebKitGTK offers four Flite voices with no word events, whose
// utterances end within milliseconds; a recording wrapper round `speechSynthesis.speak` tells
// what they were given, in order. Cloud voices come from the test platform: WAVs with one tone
// per word, played by the page's audio element.

import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { textLayerOf } from './support/pdf-grid.mjs';
import { openReader, press, setWindowWidth, waitForHome } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } = await importTypeScript('tests/platform/src/seed/demo-school.ts');

/** The demo book's text from its third page on, in reading order. */
const BOOK_TEXT =
  'Chapter 1: Plants Leaves turn light into sugar by photosynthesis. Water rises from the roots. Landscape page Green leaves hold chlorophyll, which absorbs red and blue light. Chapter 2: Cells Every cell has a membrane. Back to the start of the book. Cell energy The mitochondria release energy from sugar. The end.';

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  home = makeHome({ captureOutput: true });
  installSignInStandIn(home);
  shell = await startShell(home);
  await setWindowWidth(shell.driver, 1100, 760);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const inPage = (driver, fn, ...args) => driver.executeScript(fn, ...args);

// Every test starts from the home page, even after one that failed in the book.
beforeEach(async () => {
  if ((await inPage(shell.driver, () => location.pathname)) === '/') return;
  await inPage(shell.driver, () => {
    window.history.pushState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await waitForHome(shell.driver);
});
const view = '[data-testid="reader-view"]';
const button = (driver, css, label) => driver.findElement(By.css(`${css} button[aria-label="${label}"]`));

async function openInReaderView(driver) {
  await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 3);
  await driver.wait(async () => (await textLayerOf(driver, 3))?.length > 0, 30_000, 'the book did not open');
  // The bars are pinned at this width; the button is pressed once it stands still in the window.
  // (A script's undefined comes back as null, so "not in the window" is an empty text.)
  let last;
  await driver.wait(
    async () => {
      const now = await inPage(driver, () => {
        const rect = document.querySelector('.top-toolbar button[aria-label="Immersive Reader"]')?.getBoundingClientRect();
        return rect && rect.top >= 0 && rect.left >= 0 && rect.right <= innerWidth && rect.bottom <= innerHeight ? `${rect.left},${rect.top}` : '';
      });
      const still = now !== '' && now === last;
      last = now;
      return still;
    },
    10_000,
    'the top bar’s Immersive Reader button is not in the window',
  );
  await press(driver, await button(driver, '.top-toolbar', 'Immersive Reader'));
  await driver.wait(
    async () => inPage(driver, () => [...document.querySelectorAll('[data-testid="reader-view"] [data-block]')].some((b) => b.textContent.includes('photosynthesis'))),
    20_000,
    'reader view did not show the page',
  );
  // Every utterance given to the platform, in order.
  await inPage(driver, () => {
    window.__spoken = [];
    const speak = speechSynthesis.speak.bind(speechSynthesis);
    speechSynthesis.speak = (utterance) => {
      window.__spoken.push(utterance.text);
      speak(utterance);
    };
  });
}

async function closeBook(driver) {
  await press(driver, await button(driver, view, 'Close Immersive Reader'));
  await inPage(driver, () => {
    window.history.pushState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await waitForHome(driver);
}

/** Read aloud's button, once the voices are known (enabled). */
async function readAloudButton(driver) {
  return driver.wait(async () => {
    const [found] = await driver.findElements(By.css(`${view} button[aria-label="Read aloud"]`));
    return found && (await found.isEnabled()) ? found : undefined;
  }, 15_000, 'read aloud never became available');
}

test('with no speech service a device voice reads each sentence once, in order, and Stop ends it', async () => {
  const { driver } = shell;
  await platform.addFault({ server: 'api', path: '/api/v14/speech/synthesize', action: { kind: 'status', status: 404, body: { error: 'Not found' } } });
  try {
    await openInReaderView(driver);
    const first = await inPage(driver, () => document.querySelector('[data-testid="reader-view"] [data-block]').textContent);
    await press(driver, await readAloudButton(driver));
    await driver.wait(
      async () => (await inPage(driver, () => document.querySelector('[data-testid="reader-view"]')?.textContent ?? '')).includes('Online voices aren’t available, so a voice on this device is reading.'),
      10_000,
      'no notice that a device voice reads',
    );
    await driver.wait(async () => (await inPage(driver, () => window.__spoken.length)) >= 2, 10_000, 'the device voice did not read on');
    await press(driver, await button(driver, view, 'Stop reading aloud'));
    const spoken = await inPage(driver, () => window.__spoken);
    assert.ok(first.startsWith(spoken[0]), `reading should start at the page's first sentence: ${JSON.stringify({ first, spoken })}`);
    for (let i = 1; i < spoken.length; i++) assert.notEqual(spoken[i], spoken[i - 1], `a sentence was read twice: ${JSON.stringify(spoken)}`);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal((await inPage(driver, () => window.__spoken)).length, spoken.length, 'speech went on after Stop');
    assert.equal(await driver.findElements(By.css(`${view} [data-read-aloud-bar]`)).then((found) => found.length), 0, 'the bar stays after Stop');
  } finally {
    await platform.clearFaults();
  }
  await closeBook(driver);
});

test('the device offers its voices, each told apart in the voice menu', async () => {
  const { driver } = shell;
  await openInReaderView(driver);
  const voices = await inPage(driver, () => speechSynthesis.getVoices().map((v) => ({ name: v.name, lang: v.lang, uri: v.voiceURI, local: v.localService })));
  assert.ok(voices.length >= 1, 'this web view offers no device voice');
  await press(driver, await readAloudButton(driver));
  await press(driver, await button(driver, view, 'Pause'));
  await press(driver, await button(driver, view, 'Voice and language'));
  const listed = await driver.wait(
    async () => inPage(driver, () => [...document.querySelectorAll('[role="group"][aria-label="Voices on this device"] button')].map((b) => b.textContent)),
    5_000,
  );
  assert.equal(new Set(listed).size, voices.filter((v) => v.lang.startsWith('en')).length, JSON.stringify({ listed, voices }));
  const online = await inPage(driver, () => [...document.querySelectorAll('[role="group"][aria-label="Online voices"] button')].map((b) => b.textContent));
  assert.ok(online.length >= 2, `the platform's English voices are not offered: ${JSON.stringify(online)}`);
  await press(driver, await button(driver, view, 'Stop reading aloud'));
  await closeBook(driver);
});

test('a cloud voice reads the page: its audio plays and the word highlight moves in the marks’ order', async () => {
  const { driver } = shell;
  const since = await platform.mark();
  await openInReaderView(driver);
  await press(driver, await readAloudButton(driver));
  const seen = [];
  const deadline = Date.now() + 4000;
  while (Date.now() < deadline) {
    const now = await inPage(driver, () => {
      const word = CSS.highlights.get('qm-read-word');
      return word ? [...word][0]?.toString() : undefined;
    });
    if (now && seen.at(-1) !== now) seen.push(now);
    await new Promise((resolve) => setTimeout(resolve, 40));
  }
  await press(driver, await button(driver, view, 'Stop reading aloud'));
  const sent = await platform.requests({ server: 'api', method: 'POST', path: '/api/v14/speech/synthesize', since });
  // Sentences read before in this session come from the cache; the rest are asked for.
  assert.ok(sent.length >= 1, 'no sentence was asked for');
  assert.deepEqual(
    sent.map((r) => [r.status, r.details.cache]),
    sent.map(() => [200, true]),
  );
  assert.ok(seen.length >= 4, `the highlight should move from word to word: ${JSON.stringify(seen)}`);
  // The words seen come in the book's order: each later than the one before (reading runs on
  // into the next pages).
  const text = BOOK_TEXT;
  let at = -1;
  for (const word of seen) {
    const next = text.indexOf(word, at + 1);
    assert.ok(next > at, `"${word}" came out of order in ${JSON.stringify(seen)}`);
    at = next;
  }
  assert.equal(await inPage(driver, () => CSS.highlights.has('qm-read-word')), false, 'Stop leaves no highlight');
  await closeBook(driver);
});


test('a click on a word while a device voice reads goes on from that word', async () => {
  const { driver } = shell;
  await platform.addFault({ server: 'api', path: '/api/v14/speech/synthesize', action: { kind: 'status', status: 404, body: { error: 'Not found' } } });
  try {
    await openInReaderView(driver);
    // Utterances here end at once; held instead, the first sentence is still being read at the click.
    await inPage(driver, () => {
      window.__speak = speechSynthesis.speak;
      speechSynthesis.speak = (utterance) => void window.__spoken.push(utterance.text);
    });
    await press(driver, await readAloudButton(driver));
    await driver.wait(async () => (await inPage(driver, () => window.__spoken.length)) >= 1, 10_000, 'the device voice did not start');
    // The third word of the last paragraph shown, and what is left of its sentence from there.
    const spot = await inPage(driver, () => {
      const block = [...document.querySelectorAll('[data-testid="reader-view"] p[data-block]')].at(-1);
      const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
      const nodes = [];
      for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
      const text = nodes.map((n) => n.data).join('');
      const third = [...text.matchAll(/\S+/g)][2];
      const end = text.slice(third.index).search(/[.!?]/);
      let at = third.index + 1;
      const node = nodes.find((n) => (at < n.data.length ? true : ((at -= n.data.length), false)));
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + 1);
      const rect = range.getBoundingClientRect();
      return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2), rest: text.slice(third.index, third.index + end + 1) };
    });
    await driver.actions().move({ x: spot.x, y: spot.y, origin: 'viewport' }).click().perform();
    await driver
      .wait(async () => (await inPage(driver, () => window.__spoken.at(-1))) === spot.rest, 5_000)
      .catch(async () => assert.fail(`reading did not move to "${spot.rest}": ${JSON.stringify(await inPage(driver, () => window.__spoken))}`));
    assert.equal(await inPage(driver, () => [...(CSS.highlights.get('qm-read-sentence') ?? [])][0]?.toString()), spot.rest);
    await press(driver, await button(driver, view, 'Stop reading aloud'));
  } finally {
    await inPage(driver, () => {
      if (window.__speak) speechSynthesis.speak = window.__speak;
    });
    await platform.clearFaults();
  }
  await closeBook(driver);
});
