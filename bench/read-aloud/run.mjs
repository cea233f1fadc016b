/* global window, document, HTMLMediaElement, Audio, innerWidth, innerHeight -- the functions handed to the page run there */
// Read aloud with cloud voices in the real program: the gap from one sentence's end to the next
// one's first sound, beside the floor of the same recordings played back to back by one audio
// element in the same page (each started from its `ended` handler, nothing fetched or looked up).
// The demo book's third page on, read by the platform's first English voice.
//
//   unshare -n bash -c 'ip link set lo up; xvfb-run -a node bench/read-aloud/run.mjs [sentences]'
//
// A program, not a test: it prints its measurements and fails only when reading never starts.
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from '../../tests/shell/harness.mjs';
import { startFixedPlatform } from '../../tests/shell/support/platform.mjs';
import { installSignInStandIn } from '../../tests/shell/support/sign-in.mjs';
import { textLayerOf } from '../../tests/shell/support/pdf-grid.mjs';
import { openReader, press, setWindowWidth } from '../../tests/shell/support/reader.mjs';
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';

const sentences = Number(process.argv[2] ?? 6);
const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } = await importTypeScript('tests/platform/src/seed/demo-school.ts');

/** In the page: every audio element's `ended` and `playing`, with their times and sources. */
function recordAudio() {
  window.__audio = [];
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    if (!this.__watched) {
      this.__watched = true;
      for (const type of ['playing', 'ended']) this.addEventListener(type, () => window.__audio.push({ type, at: performance.now(), src: this.currentSrc }));
    }
    return play.call(this);
  };
}

/** In the page: the floor, the same recordings back to back from one element's `ended`. */
function playBackToBack(sources, done) {
  const audio = new Audio();
  const events = [];
  let i = 0;
  audio.addEventListener('playing', () => events.push({ type: 'playing', at: performance.now() }));
  audio.addEventListener('ended', () => {
    events.push({ type: 'ended', at: performance.now() });
    if (++i < sources.length) {
      audio.src = sources[i];
      void audio.play();
    } else done(events);
  });
  audio.src = sources[0];
  void audio.play();
}

const gaps = (events) => {
  const out = [];
  for (let i = 0; i < events.length; i++) {
    if (events[i].type !== 'ended') continue;
    const next = events.slice(i + 1).find((e) => e.type === 'playing');
    if (next) out.push(next.at - events[i].at);
  }
  return out;
};
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const summary = (list) => `median ${median(list).toFixed(1)} ms, max ${Math.max(...list).toFixed(1)} ms (${list.length} gaps)`;

const platform = await startFixedPlatform();
const home = makeHome();
installSignInStandIn(home);
const shell = await startShell(home);
try {
  const { driver } = shell;
  await setWindowWidth(driver, 1100, 760);
  await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 3);
  await driver.wait(async () => (await textLayerOf(driver, 3))?.length > 0, 30_000, 'the book did not open');
  // The top bar's button is pressed once it stands still in the window.
  let last;
  await driver.wait(async () => {
    const now = await driver.executeScript(() => {
      const rect = document.querySelector('.top-toolbar button[aria-label="Immersive Reader"]')?.getBoundingClientRect();
      return rect && rect.top >= 0 && rect.right <= innerWidth && rect.bottom <= innerHeight ? `${rect.left},${rect.top}` : undefined;
    });
    const still = now !== undefined && now === last;
    last = now;
    return still;
  }, 10_000);
  await driver.executeScript(() => document.querySelector('.top-toolbar button[aria-label="Immersive Reader"]').click());
  await driver.executeScript(recordAudio);
  const start = await driver.wait(async () => {
    const [found] = await driver.findElements(By.css('[data-testid="reader-view"] button[aria-label="Read aloud"]'));
    return found && (await found.isEnabled()) ? found : undefined;
  }, 20_000, 'read aloud never became available');
  await press(driver, start);
  await driver.wait(
    async () => (await driver.executeScript(() => window.__audio.filter((e) => e.type === 'ended').length)) >= sentences,
    60_000,
    'the sentences were not read',
  );
  const read = await driver.executeScript(() => window.__audio);
  await press(driver, await driver.findElement(By.css('[data-testid="reader-view"] button[aria-label="Stop reading aloud"]')));
  const sources = [...new Set(read.filter((e) => e.type === 'playing' && !e.src.startsWith('data:')).map((e) => e.src))].slice(0, sentences);
  const floor = await driver.executeAsyncScript(`(${playBackToBack})(arguments[0], arguments[arguments.length - 1])`, sources);
  const readGaps = gaps(read.filter((e) => !e.src.startsWith('data:')));
  console.log(`read aloud, sentence end to next sound: ${summary(readGaps)}`);
  console.log(`floor, one element back to back:       ${summary(gaps(floor))}`);
} finally {
  await shell.stop();
  home.remove();
  await platform.stop();
}
