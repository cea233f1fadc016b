// The upload wizard in the real program, signed in as the demo teacher: files chosen through the
// file field as WebKit types them (its MIME table names ".wav" "audio/x-wav"), sent with the
// wizard's own types, and the uploaded PDF opened in the reader; an EPUB's own cover picture
// read from its package document, sent as the cover and shown on its tile; and a WebM clip
// uploaded from the drawing palette's Add resource, placed on the demo PDF's page and played.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { textLayerOf } from './support/pdf-grid.mjs';
import { openReader, press, setWindowWidth } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { ensureFixtures } = await importTypeScript('tests/platform/src/fixtures/index.ts');
const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_TEACHER_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const { buildWebmClip } = await importTypeScript('tests/platform/src/fixtures/webm.ts');
const { buildEpub, DEMO_EPUB_SECTIONS } = await importTypeScript('tests/platform/src/fixtures/epub.ts');

// A 12 × 16 picture of one colour.
const COVER = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAwAAAAQCAIAAACtAwlQAAAAFUlEQVR42mPQ6w4niBhGFY0qIk4RANFVzAG1Ca5eAAAAAElFTkSuQmCC', 'base64');

let platform;
let home;
let shell;
let files;

before(async () => {
  platform = await startFixedPlatform();
  // Every account's reading state of the demo PDF is of the current version, which drawing needs;
  // the program reads it when it loads the app states.
  await platform.reset('drawing');
  home = makeHome();
  installSignInStandIn(home);
  Object.assign(home.env, { QM_BROWSER_USER: 'tara.teacher@demo-school.test', QM_BROWSER_PASSWORD: 'teacher-pass' });
  const fixtures = await ensureFixtures();
  files = {
    pdf: join(home.root, 'Field Notes.pdf'),
    wav: join(home.root, 'tone.wav'),
    epub: join(home.root, 'Sea Stories.epub'),
    webm: join(home.root, 'pond_life-clip.webm'),
  };
  writeFileSync(files.webm, buildWebmClip(320, 180));
  writeFileSync(files.pdf, fixtures.demoPdf);
  writeFileSync(files.wav, fixtures.toneWav);
  const epub = await buildEpub({
    identifier: 'urn:uuid:1b7e0c1e-5f0a-4f77-9d61-2f3cbbf0e0a1',
    title: 'Sea Stories',
    sections: DEMO_EPUB_SECTIONS.slice(0, 2),
    cover: { href: 'images/front.png', mediaType: 'image/png', bytes: COVER, marked: 'cover-image' },
  });
  writeFileSync(files.epub, epub);
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const xpathButton = (text) => By.xpath(`//*[@role="dialog"]//button[normalize-space()="${text}"]`);

async function waitFor(driver, locator, timeout = 15_000) {
  return driver.wait(async () => (await driver.findElements(locator))[0], timeout, `${locator} did not show`);
}

/** Opens the wizard on a card and takes it through one item; the cover is made by `cover`. */
async function addItem(driver, { typeLabel, path, cover, title }) {
  const card = await waitFor(driver, By.css(`[data-cloud-id="${DEMO_CLOUD_IDS.science}"]`), 45_000);
  // The card may sit under the sticky top bar once scrolled to: the click goes to the button itself.
  await driver.executeScript((e) => e.click(), await card.findElement(By.xpath('.//button[normalize-space()="Add content"]')));
  await (await waitFor(driver, xpathButton(typeLabel))).click();
  // WebKitWebDriver sets a file field from a path typed into it.
  await (await waitFor(driver, By.css('#upload-file'))).sendKeys(path);
  await (await waitFor(driver, xpathButton('Next'))).click();
  await cover(driver);
  await (await waitFor(driver, xpathButton('Next'))).click();
  const titleField = await waitFor(driver, By.css('#upload-title'));
  if (title) {
    await titleField.clear();
    await titleField.sendKeys(title);
  }
  await (await waitFor(driver, xpathButton('Next'))).click();
  await (await waitFor(driver, xpathButton('Next'))).click();
  await (await waitFor(driver, By.css('[role="dialog"] button[role="checkbox"]'))).click();
  await (await waitFor(driver, xpathButton('Submit'))).click();
  await driver
    .wait(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, 30_000)
    .catch(async () => {
      const shown = await driver.executeScript(() => [...document.querySelectorAll('[role="dialog"], [role="alertdialog"]')].map((d) => d.innerText).join(' | '));
      throw new Error(`the wizard did not close; it showed ${JSON.stringify(shown)}`);
    });
}

test('a PDF and a WAV go up through the file field with the types the wizard sends, and the PDF opens in the reader', async () => {
  const { driver } = shell;
  await addItem(driver, {
    typeLabel: 'PDF / EPUB',
    path: files.pdf,
    cover: (d) => waitFor(d, By.css('img[alt="Page 1"]'), 30_000),
  });
  await addItem(driver, {
    typeLabel: 'Audio File / Podcast / MP3',
    path: files.wav,
    cover: async (d) => {
      await (await waitFor(d, By.xpath('//*[@role="tab"][normalize-space()="Create"]'))).click();
      await waitFor(d, By.css('img[alt="Cover preview"]'));
    },
    title: 'Tuning fork',
  });

  const sent = (await platform.requests({ server: 'api', method: 'POST', path: '/api/qm/v14/upload/book' })).map((entry) => [
    entry.query.qmsResourceType,
    entry.query.mimeType,
    entry.query.fileExtension,
  ]);
  assert.deepEqual(sent, [
    ['Bookbytes', 'application/pdf', 'pdf'],
    ['Thumbnail', 'image/png', 'png'],
    ['Bookbytes', 'audio/wav', 'wav'],
    ['Thumbnail', 'image/png', 'png'],
  ]);

  const tile = await waitFor(driver, By.css(`[data-cloud-id="${DEMO_CLOUD_IDS.science}"] button[aria-label="Field Notes"]`), 20_000);
  // Covers still load around it, moving the tiles: the click goes to the element itself.
  await driver.executeScript((e) => e.click(), tile);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.includes('Quillmere Demo Reader'), 45_000).catch(async () => {
    const where = await driver.executeScript(() => `${location.pathname}: ${document.body.innerText.slice(0, 400)}`);
    throw new Error(`the uploaded PDF did not open; the page showed ${JSON.stringify(where)}`);
  });
  assert.equal(await driver.getTitle(), 'Quillmere App | Reader | Field Notes');
});

const naturalWidth = (driver, css) => driver.executeScript((selector) => document.querySelector(selector)?.naturalWidth ?? 0, css);

test("an EPUB's own cover is read from its package document, sent as the cover and shown on its tile", async () => {
  const { driver } = shell;
  // From the reader the last test left open, back home.
  await driver.executeScript(() => {
    window.history.pushState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  const since = await platform.mark();
  await addItem(driver, {
    typeLabel: 'PDF / EPUB',
    path: files.epub,
    cover: async (d) => {
      await waitFor(d, By.css('img[alt="Source Image"]'), 30_000);
      await d.wait(async () => (await naturalWidth(d, 'img[alt="Source Image"]')) === 12, 10_000, 'the cover picture did not show');
    },
  });
  const sent = (await platform.requests({ server: 'api', method: 'POST', path: '/api/qm/v14/upload/book', since })).map((entry) => [entry.query.qmsResourceType, entry.query.mimeType]);
  assert.deepEqual(sent, [
    ['Bookbytes', 'application/epub+zip'],
    ['Thumbnail', 'image/png'],
  ]);
  const book = (await platform.records('books')).find((b) => b.title === 'Sea Stories');
  assert.ok(Buffer.from(await (await fetch(book.imageThumbnailURI)).arrayBuffer()).equals(COVER), 'the cover went up changed');
  const tileCover = `[data-cloud-id="${DEMO_CLOUD_IDS.science}"] img[alt="Sea Stories"]`;
  const tile = await waitFor(driver, By.css(tileCover), 20_000);
  await driver.executeScript((e) => e.scrollIntoView({ block: 'center' }), tile);
  await driver.wait(async () => (await naturalWidth(driver, tileCover)) === 12, 20_000, 'the tile did not show the cover');
});

test('every file type the wizard lists is taken as its own type, whatever name WebKit gives it', async () => {
  const { driver } = shell;
  const { CONTENT_TYPES, fileContentType } = await importTypeScript('libs/clouds-and-content/src/model/uploadWizard.ts');
  const listed = Object.entries(CONTENT_TYPES).flatMap(([key, row]) => Object.entries(row.types).map(([mimeType, extension]) => ({ key, mimeType, extension })));
  listed.push({ key: 'image', mimeType: 'image/jpeg', extension: 'jpeg' });
  const seen = [];
  for (const { key, mimeType, extension } of listed) {
    const path = join(home.root, `probe.${extension}`);
    writeFileSync(path, 'x');
    await driver.executeScript(() => {
      document.getElementById('mime-probe')?.remove();
      const input = Object.assign(document.createElement('input'), { type: 'file', id: 'mime-probe' });
      document.body.append(input);
    });
    await driver.findElement(By.id('mime-probe')).sendKeys(path);
    const type = await driver.executeScript(() => document.getElementById('mime-probe').files[0]?.type ?? null);
    seen.push([extension, type]);
    assert.deepEqual(fileContentType(key, { name: `probe.${extension}`, type }), { mimeType, extension: extension === 'jpeg' ? 'jpg' : extension }, `.${extension} typed "${type}"`);
  }
  await driver.executeScript(() => document.getElementById('mime-probe')?.remove());
  // What this machine's MIME table says, for the record of the run.
  console.log(JSON.stringify(seen));
});

test('a WebM clip uploaded from Add resource in drawing mode goes into My content, is placed on the page and plays from the loopback road', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100, 800);
  const since = await platform.mark();
  await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, 1);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.length > 0, 45_000, 'page 1 of the demo PDF did not show its text');
  await press(driver, await waitFor(driver, By.css('button[aria-label="Draw"]'), 20_000));
  await press(driver, await waitFor(driver, By.css('[data-drawing-palette] button[aria-label="Add resource"]')));
  await press(driver, await waitFor(driver, xpathButton('Upload')));
  await (await waitFor(driver, By.css('[role="dialog"] input[type="file"]'))).sendKeys(files.webm);
  await press(driver, await waitFor(driver, By.css('[role="dialog"] button[role="checkbox"]')));
  await press(driver, await waitFor(driver, xpathButton('Upload and add')));
  await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, 30_000).catch(async () => {
    const shown = await driver.executeScript(() => document.querySelector('[role="dialog"]')?.innerText);
    throw new Error(`the dialog did not close; it showed ${JSON.stringify(shown)}`);
  });

  const sent = (await platform.requests({ server: 'api', method: 'POST', path: '/api/qm/v14/upload/book', since })).map((entry) => [
    entry.query.qmsResourceType,
    entry.query.mimeType,
    entry.query.fileExtension,
  ]);
  assert.deepEqual(sent, [['Bookbytes', 'video/webm', 'webm']]);
  // The title comes from the file's name; the item is the teacher's own, in no cloud.
  const book = (await platform.records('books')).find((b) => b.title === 'pond life clip');
  assert.ok(book, 'no content item was made for the clip');
  assert.equal(book.owner, DEMO_TEACHER_ID);
  assert.match(book.downloadURI, /^http:\/\/localhost:4300\/.*\.webm$/, book.downloadURI);
  const clips = async () =>
    (await platform.records('annotations')).filter((item) => item.type === 'Media' && item.author === DEMO_TEACHER_ID && !item.deleted);
  let stored = [];
  await driver.wait(async () => (stored = await clips()).length > 0, 15_000).catch(() => assert.fail('no clip was stored'));
  assert.equal(stored.length, 1);
  const [clip] = stored;
  assert.equal(clip.location.pageNumber, 1);
  assert.equal(clip.data.url, book.downloadURI);
  assert.equal(clip.data.variant, 'Embedded');

  // Placed on the page, it loads through the program's loopback road.
  const frame = `[data-item-layer="1"] [data-annotation-id="${clip.id}"]`;
  const media = await driver.wait(
    () =>
      driver.executeScript((selector) => {
        const video = document.querySelector(`${selector} video`);
        return video && video.readyState >= 1 && video.videoWidth ? { src: video.currentSrc || video.src, size: [video.videoWidth, video.videoHeight] } : null;
      }, frame),
    30_000,
    'the uploaded clip did not load on the page',
  );
  assert.match(media.src, /^http:\/\/127\.0\.0\.1:\d+\//, media.src);
  assert.deepEqual(media.size, [320, 180]);

  // Back in Add resource, My content lists it first: the newest, above the sound uploaded in the
  // first test and the teacher's older picture, clip and sound, each marked by its type.
  await press(driver, await waitFor(driver, By.css('[data-drawing-palette] button[aria-label="Add resource"]')));
  await press(driver, await waitFor(driver, xpathButton('My content')));
  const rows = await driver.wait(
    () =>
      driver.executeScript(() => {
        const buttons = [...document.querySelectorAll('[role="dialog"] li button')];
        const icon = (row) => [...(row.querySelector('svg')?.classList ?? [])].find((name) => /^lucide-(?!icon$)/.test(name));
        return buttons.length ? buttons.map((row) => `${icon(row)} ${row.innerText.replace(/\s+/g, ' ').trim()}`) : null;
      }),
    10_000,
    'My content listed nothing',
  );
  assert.deepEqual(rows, [
    'lucide-film pond life clip WEBM',
    'lucide-volume-2 Tuning fork WAV',
    'lucide-film Pond ripples WEBM · Demo School',
    'lucide-image Clean workstation PNG · Demo School',
    'lucide-volume-2 Tuning Tone WAV · Demo School',
  ]);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, 5_000, 'the dialog did not close');

  // Out of drawing mode the player takes presses; the web view plays after a real click.
  await press(driver, await waitFor(driver, By.css('[data-drawing-palette] button[aria-label="Done drawing (Esc)"]')));
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length === 0, 5_000, 'drawing mode did not end');
  const video = await driver.findElement(By.css(`${frame} video`));
  await driver.executeScript((element) => element.scrollIntoView({ block: 'center' }), video);
  await driver.actions().move({ origin: video }).click().perform();
  await driver.wait(() => driver.executeScript((element) => !element.paused && element.currentTime > 0, video), 10_000, 'the uploaded clip did not play');
});
