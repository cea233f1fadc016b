// The guided tours in the real program, signed in as the demo student on a first visit: the offer
// of a tour, "Getting started" from the account menu, from the clouds into "Demo Reader"; the help tab, the list of tours, a run of
// "The reader" with its keys, and the state kept on the device and in the platform's app states
// across a restart.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { textLayerOf } from './support/pdf-grid.mjs';
import { openReader, press, setWindowWidth, waitForHome } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } = await importTypeScript('tests/platform/src/seed/demo-school.ts');

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  // A first visit: the student has not answered the tours' offer yet.
  await platform.reset('first-visit');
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

/** The tour card's heading and its "n of count", or null while no card shows. */
const card = (driver) =>
  inPage(driver, () => {
    const shown = document.querySelector('[data-tour-ui="card"]');
    if (!shown) return null;
    return { title: shown.querySelector('h2')?.textContent ?? '', count: shown.querySelector('.qm-tour-progress span')?.textContent ?? '' };
  });

async function waitForCard(driver, check, what) {
  let shown;
  await driver.wait(async () => check((shown = await card(driver))), 15_000).catch(() => assert.fail(`${what}; the card shows ${JSON.stringify(shown)}`));
  return shown;
}

/** The user's stored tour state: the one "quillmere.tours.{id}" key that is not the practice's or the offer's. */
const storedTours = (driver) =>
  inPage(driver, () => {
    const key = Object.keys(localStorage).find((name) => /^quillmere\.tours\.[^.]+$/.test(name) && name !== 'quillmere.tours.notNow');
    return key ? JSON.parse(localStorage.getItem(key)) : null;
  });

async function openDemoBook(driver) {
  await openReader(driver, DEMO_CLOUD_IDS.readingClub, DEMO_BOOK_IDS.demoPdf, 1);
  await driver.wait(async () => (await textLayerOf(driver, 1))?.length > 0, 30_000, 'the book did not open');
}

async function menuItem(driver, name) {
  const item = await driver.wait(
    async () => (await driver.findElements(By.xpath(`//*[@role="menuitem"][normalize-space()="${name}"]`)))[0],
    5_000,
    `the help menu has no "${name}"`,
  );
  return item;
}

test('no open-in-app prompt shows inside the program', async () => {
  await waitForHome(shell.driver, 45_000);
  assert.equal(await inPage(shell.driver, () => document.querySelectorAll('[data-first-visit-prompt]').length), 0);
});

test('the first-visit offer on the home page: the help tab waits, and a choice starts its tour and is kept', async () => {
  const { driver } = shell;
  await waitForHome(driver, 45_000);
  const offer = await driver.wait(async () => (await driver.findElements(By.css('[data-tour-ui="offer"]')))[0], 20_000, 'no offer of a tour on the first visit');
  assert.match(await offer.getText(), /^Take a quick tour\?\s*A minute or two, pointing things out on the screen\. Pick one: the other is there later/);
  const choices = await offer.findElements(By.css('.qm-tour-choice .qm-tour-list-title'));
  assert.deepEqual(await Promise.all(choices.map((choice) => choice.getText())), ['Getting started', 'What’s new in 2027']);
  assert.equal((await driver.findElements(By.css('button[aria-label="Help and tours"]'))).length, 0, 'the help tab waits while the offer shows');

  await press(driver, choices[0]);
  await waitForCard(driver, (shown) => shown?.title.endsWith('Welcome'), 'the chosen tour did not start');
  assert.equal((await driver.findElements(By.css('[data-tour-ui="offer"]'))).length, 0);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForCard(driver, (shown) => shown === null, 'Esc did not end the tour');
  await driver.wait(async () => (await driver.findElements(By.css('button[aria-label="Help and tours"]'))).length === 1, 5_000, 'the help tab did not come back');
  assert.equal((await driver.findElements(By.css('[data-tour-ui="offer"]'))).length, 0, 'the offer stays answered');
  assert.equal((await storedTours(driver))?.offer?.answer, 'started');
  await driver
    .wait(async () => (await platform.records('appStates')).some((record) => record.tags?.realm === 'TourState' && record.state?.offer?.answer === 'started'), 10_000)
    .catch(() => assert.fail('the answer was not synced'));
});

const nextButton = (driver) => driver.findElement(By.xpath('//*[@data-tour-ui="card"]//button[normalize-space()="Next"]'));

/** The box of the cut-out and the names and cloud of the element it is cut around, padded by 8 px. */
const cutOutAround = (driver) =>
  inPage(driver, () => {
    const hole = document.querySelector('.qm-tour-cutout')?.getBoundingClientRect();
    if (!hole) return null;
    const inside = [...document.querySelectorAll('[data-tour]')].find((element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && Math.abs(box.left - 8 - hole.left) < 1 && Math.abs(box.top - 8 - hole.top) < 1 && Math.abs(box.width + 16 - hole.width) < 1;
    });
    return inside ? { names: inside.getAttribute('data-tour'), cloud: inside.closest('[data-cloud-id]')?.getAttribute('data-cloud-id') ?? null } : { names: null };
  });

test('"Getting started" from the account menu: the clouds, then on into the first PDF', async () => {
  const { driver } = shell;
  await waitForHome(driver, 45_000);
  await press(driver, await driver.findElement(By.css('button[aria-label="Account menu"]')));
  await press(driver, await menuItem(driver, 'Tours'));
  const list = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][data-tour-ui="list"]')))[0], 5_000, 'the account menu did not open the tours');
  assert.match(await list.getText(), /My clouds/);
  await press(driver, await list.findElement(By.css('button[aria-label="Start: Getting started"]')));

  const welcome = await waitForCard(driver, (shown) => shown?.title.endsWith('Welcome'), 'the welcome card did not show');
  const [, count] = /^1 of (\d+)$/.exec(welcome.count) ?? assert.fail(`the welcome card counts "${welcome.count}"`);
  await press(driver, await nextButton(driver));
  await waitForCard(driver, (shown) => shown?.title.endsWith('Your clouds') && shown.count === `2 of ${count}`, 'the clouds card did not follow');
  // The tour's cloud is the first holding a PDF that can be opened; the tour later opens it there.
  let around;
  await driver.wait(async () => (around = await cutOutAround(driver))?.cloud, 5_000).catch(() => assert.fail(`the cut-out is not around a cloud: ${JSON.stringify(around)}`));
  assert.match(around.names, /\blibrary\.cloud\b/);
  assert.ok([DEMO_CLOUD_IDS.english, DEMO_CLOUD_IDS.readingClub].includes(around.cloud), `the tour's cloud ${around.cloud} holds the demo PDF`);

  // On through the home page's cards to "Into a book", each step counted in turn.
  let shown = await card(driver);
  for (let step = 2; !shown.title.endsWith('Into a book'); step += 1) {
    assert.ok(step < Number(count), `no "Into a book" before the reader; at ${JSON.stringify(shown)}`);
    await press(driver, await nextButton(driver));
    shown = await waitForCard(driver, (now) => now?.count === `${step + 1} of ${count}`, `Next did not move on from step ${step}`);
  }
  const at = Number(/^(\d+) of/.exec(shown.count)[1]);
  assert.equal(await inPage(driver, () => document.querySelector('[data-tour-ui="card"]').textContent.includes('Select Next to open “Demo Reader” and check out the reader.')), true);

  await press(driver, await nextButton(driver));
  await waitForCard(driver, (now) => now?.title.endsWith('The top bar') && now.count === `${at + 1} of ${count}`, 'the tour did not go on in the book');
  assert.equal(await inPage(driver, () => location.pathname), `/read/${around.cloud}/${DEMO_BOOK_IDS.demoPdf}`);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForCard(driver, (now) => now === null, 'Esc did not end the tour');
  const local = await storedTours(driver);
  assert.ok(local?.pieces?.['library.cloud']?.finished, `the clouds piece is finished: ${JSON.stringify(local)}`);
  assert.ok(local.pieces['reader.basics']?.dismissed, 'the reader piece it was closed in is dismissed');

  await press(driver, await driver.findElement(By.css('[data-tour~="reader.back"]')));
  await waitForHome(driver, 20_000);
});

test('the reader tour from the help tab: counts, Back and Esc, kept on the device and synced, across a restart', async () => {
  let { driver } = shell;
  await openDemoBook(driver);
  await press(driver, await driver.findElement(By.css('button[aria-label="Help and tours"]')));
  await menuItem(driver, 'Tour of the reader');
  await press(driver, await menuItem(driver, 'All tours…'));
  const list = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][data-tour-ui="list"]')))[0], 5_000, 'the list of tours did not open');
  assert.match(await list.getText(), /Quick, step-by-step guides to help you find your way around the app\./);
  await press(driver, await list.findElement(By.css('button[aria-label="Start: The reader"]')));

  const first = await waitForCard(driver, (shown) => shown?.title.endsWith('The top bar'), 'the first card did not show');
  const [, count] = /^1 of (\d+)$/.exec(first.count) ?? assert.fail(`the first card counts "${first.count}"`);
  assert.ok(Number(count) > 3, `the reader tour has ${count} steps`);
  assert.equal(first.title, `Step 1 of ${count}: The top bar`);
  const cutout = await inPage(driver, () => {
    const hole = document.querySelector('.qm-tour-cutout').getBoundingClientRect();
    const bar = document.querySelector('[data-tour~="reader.topBar"]').getBoundingClientRect();
    return { dx: bar.left - hole.left, dw: hole.width - bar.width };
  });
  assert.deepEqual(cutout, { dx: 8, dw: 16 }, 'the cut-out is the top bar padded by 8 px');

  await press(driver, await driver.findElement(By.xpath('//*[@data-tour-ui="card"]//button[normalize-space()="Next"]')));
  await waitForCard(driver, (shown) => shown?.count === `2 of ${count}` && shown.title.endsWith('Back to your clouds'), 'Next did not move on');
  await press(driver, await driver.findElement(By.xpath('//*[@data-tour-ui="card"]//button[normalize-space()="Back"]')));
  await waitForCard(driver, (shown) => shown?.count === `1 of ${count}`, 'Back did not go back');
  await driver.actions().sendKeys(Key.ARROW_RIGHT).perform();
  await waitForCard(driver, (shown) => shown?.count === `2 of ${count}`, 'the right arrow did not move on');
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForCard(driver, (shown) => shown === null, 'Esc did not end the tour');

  const local = await storedTours(driver);
  assert.equal(local?.pieces?.['reader.basics']?.version, 1);
  assert.ok(local.pieces['reader.basics'].dismissed, `the piece is stored dismissed: ${JSON.stringify(local)}`);
  let synced;
  await driver
    .wait(async () => {
      const states = await platform.records('appStates');
      synced = states.find((record) => JSON.stringify(record.tags) === JSON.stringify({ realm: 'TourState' }));
      return !!synced?.state?.pieces?.['reader.basics']?.dismissed;
    }, 10_000)
    .catch(() => assert.fail(`the platform holds no synced tour state: ${JSON.stringify(synced)}`));

  await shell.stop();
  shell = await startShell(home);
  driver = shell.driver;
  await setWindowWidth(driver, 1100, 760);
  await waitForHome(driver, 45_000);
  const after = await storedTours(driver);
  assert.equal(after?.pieces?.['reader.basics']?.dismissed, local.pieces['reader.basics'].dismissed, 'the state survived the restart');
});

const cardButton = (driver, name) => driver.findElement(By.xpath(`//*[@data-tour-ui="card"]//button[normalize-space()="${name}"]`));
const NOTE_CARD = '#annotation-popover';

test('"Add a note" by hand: a colour makes the practice note, a comment goes under it in the page strip, and after the tour the corner card deletes both', async () => {
  const { driver } = shell;
  await openDemoBook(driver);
  await press(driver, await driver.findElement(By.css('button[aria-label="Help and tours"]')));
  await press(driver, await menuItem(driver, 'All tours…'));
  const list = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][data-tour-ui="list"]')))[0], 5_000, 'the list of tours did not open');
  const start = await list.findElement(By.css('button[aria-label="Start: Add a note"]'));
  await inPage(driver, (button) => button.scrollIntoView({ block: 'center' }), start);
  await press(driver, start);

  // The tour selects a few words itself; the note card opening on them moves it on to the colours.
  await waitForCard(driver, (shown) => shown?.title.endsWith('Pick a colour'), 'the colour step did not follow the selection');
  let around;
  await driver.wait(async () => /\breader\.noteColours\b/.test((around = await cutOutAround(driver))?.names ?? ''), 5_000).catch(() => assert.fail(`the cut-out is not around the colours: ${JSON.stringify(around)}`));
  const words = await inPage(driver, () => window.getSelection()?.toString().trim());
  assert.ok(words, 'the tour selected some words');
  await press(driver, await driver.findElement(By.css(`${NOTE_CARD} button[aria-label="Highlight blue"]`)));

  await waitForCard(driver, (shown) => shown?.title.endsWith('Write a note'), 'the colour did not make the practice note');
  const noteId = await driver.findElement(By.css(NOTE_CARD)).getAttribute('data-note-id');
  assert.match(noteId, /\S/);
  const field = await driver.findElement(By.css(`${NOTE_CARD} textarea[aria-label="Note"]`));
  await press(driver, field);
  await field.sendKeys('Practising a note', Key.ENTER);

  // Enter saves and closes the card; the next step stands it again on the practice note, editing.
  await waitForCard(driver, (shown) => shown?.title.endsWith('Who sees it'), 'Enter did not move on to the audience');
  await driver
    .wait(async () => (await driver.findElements(By.css(`${NOTE_CARD}[data-note-id="${noteId}"] [data-tour~="reader.noteAudience"]`))).length === 1, 5_000)
    .catch(() => assert.fail('the card did not open again on the practice note'));
  await press(driver, await cardButton(driver, 'Next'));

  // The comment step opens the note's page strip on the practice note, and points at its comment box.
  await waitForCard(driver, (shown) => shown?.title.endsWith('Comments'), 'the comment step did not follow');
  await driver
    .wait(async () => /\breader\.commentBox\b/.test((around = await cutOutAround(driver))?.names ?? ''), 5_000)
    .catch(() => assert.fail(`the cut-out is not around the comment box: ${JSON.stringify(around)}`));
  const box = await driver.findElement(By.css(`[data-tour~="reader.pageThread"] [data-tour~="reader.commentBox"][data-comment-on="${noteId}"] textarea`));
  await press(driver, box);
  await box.sendKeys('A practice comment', Key.ENTER);
  await driver
    .wait(async () => (await driver.findElements(By.css(`[data-tour~="reader.pageThread"] [data-comment-id][data-comment-on="${noteId}"]`))).length === 1, 5_000)
    .catch(() => assert.fail('the comment did not show under the practice note'));
  let comment;
  await driver
    .wait(async () => (comment = (await platform.records('comments')).find((record) => record.text === 'A practice comment')), 10_000)
    .catch(() => assert.fail('the comment did not reach the platform'));
  await waitForCard(driver, (shown) => shown?.title.endsWith('Saved as you go'), 'the closing step did not show');
  await press(driver, await cardButton(driver, 'Done'));
  await waitForCard(driver, (shown) => shown === null, 'Done did not end the tour');

  const question = await driver.wait(async () => (await driver.findElements(By.css('[data-practice-question]')))[0], 5_000, 'no question about the practice note');
  const text = await question.getText();
  assert.match(text, /^Keep your practice note\?/);
  assert.ok(text.includes(`on “${words.replace(/\s+/g, ' ')}”`), `the question names the words: ${text}`);
  assert.equal((await driver.findElements(By.css('button[aria-label="Help and tours"]'))).length, 0, 'the help tab waits while the question shows');
  const saved = (await platform.records('annotations')).find((record) => record.id === noteId);
  assert.equal(saved?.text, 'Practising a note');
  assert.deepEqual(
    await inPage(driver, () => Object.entries(localStorage).filter(([key]) => key.startsWith('quillmere.tours.practice.')).map(([, value]) => JSON.parse(value).pending.map((entry) => entry.id))),
    [[noteId]],
  );

  await press(driver, await question.findElement(By.xpath('.//button[normalize-space()="Delete it"]')));
  await driver.wait(async () => (await driver.findElements(By.css('[data-practice-question]'))).length === 0, 5_000, 'the question stayed after Delete');
  // The comment goes first, then the note it was on.
  await driver
    .wait(async () => (await platform.records('annotations')).find((record) => record.id === noteId)?.deleted === true, 10_000)
    .catch(() => assert.fail('the practice note was not deleted on the platform'));
  const left = (await platform.records('comments')).find((record) => record.id === comment.id);
  assert.ok(!left || left.deleted === true, `the practice comment is deleted: ${JSON.stringify(left)}`);
  assert.equal(await inPage(driver, () => Object.keys(localStorage).some((key) => key.startsWith('quillmere.tours.practice.'))), false, 'nothing is left to ask about');
});

test('"What’s new in 2027" points its notifications card at the home page’s bell', async () => {
  const { driver } = shell;
  const [back] = await driver.findElements(By.css('[data-tour~="reader.back"]'));
  if (back) await press(driver, back);
  await waitForHome(driver, 45_000);
  await press(driver, await driver.findElement(By.css('button[aria-label="Help and tours"]')));
  await press(driver, await menuItem(driver, 'All tours…'));
  const list = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][data-tour-ui="list"]')))[0], 5_000, 'the list of tours did not open');
  await press(driver, await list.findElement(By.css('button[aria-label="Start: What’s new in 2027"]')));
  let shown = await waitForCard(driver, (now) => now?.count.startsWith('1 of'), 'the tour did not start');
  for (let step = 1; !shown.title.endsWith('Notifications'); step += 1) {
    assert.ok(step < 12, `no notifications card; at ${JSON.stringify(shown)}`);
    await press(driver, await nextButton(driver));
    shown = await waitForCard(driver, (now) => now?.count.startsWith(`${step + 1} of`), `Next did not move on from step ${step}`);
  }
  let around;
  await driver.wait(async () => /\blibrary\.notifications\b/.test((around = await cutOutAround(driver))?.names ?? ''), 5_000).catch(() => assert.fail(`the cut-out is not around the bell: ${JSON.stringify(around)}`));
  assert.match(await inPage(driver, () => document.querySelector('[data-tour~="library.notifications"]').getAttribute('aria-label')), /Notifications/);
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForCard(driver, (now) => now === null, 'Esc did not end the tour');
});

const drawingState = (driver) =>
  inPage(driver, () => ({
    pressed: document.querySelector('[data-tour~="reader.draw"]')?.getAttribute('aria-pressed') ?? null,
    palette: [...document.querySelectorAll('[data-tour~="reader.drawingPalette"]')].some((element) => element.getBoundingClientRect().width > 0),
  }));

async function waitForDrawing(driver, on, what) {
  let state;
  await driver
    .wait(async () => (state = await drawingState(driver)).palette === on && state.pressed === String(on), 5_000)
    .catch(() => assert.fail(`${what}: ${JSON.stringify(state)}`));
}

test('"Drawing" from the list: its palette step starts drawing mode, and Back or leaving the tour ends it', async () => {
  // Draw is offered only for a book whose saved reading state is of the current version, read when the program starts.
  await platform.reset('drawing');
  await shell.stop();
  shell = await startShell(home);
  const { driver } = shell;
  await setWindowWidth(driver, 1100, 760);
  await openDemoBook(driver);
  await press(driver, await driver.findElement(By.css('button[aria-label="Help and tours"]')));
  await press(driver, await menuItem(driver, 'All tours…'));
  const list = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][data-tour-ui="list"]')))[0], 5_000, 'the list of tours did not open');
  const start = await list.findElement(By.css('button[aria-label="Start: Drawing"]'));
  await inPage(driver, (button) => button.scrollIntoView({ block: 'center' }), start);
  await press(driver, start);

  await waitForCard(driver, (shown) => shown?.title.endsWith('Drawing') && shown.count === '1 of 2', 'the Draw button step did not show');
  let around;
  await driver.wait(async () => /\breader\.draw\b/.test((around = await cutOutAround(driver))?.names ?? ''), 5_000).catch(() => assert.fail(`the cut-out is not around Draw: ${JSON.stringify(around)}`));
  await waitForDrawing(driver, false, 'drawing mode is on before the palette step');

  await press(driver, await cardButton(driver, 'Next'));
  await waitForCard(driver, (shown) => shown?.title.endsWith('Pens and shapes') && shown.count === '2 of 2', 'the palette step did not follow');
  await waitForDrawing(driver, true, 'the palette step did not start drawing mode');
  await driver
    .wait(async () => /\breader\.drawingPalette\b/.test((around = await cutOutAround(driver))?.names ?? ''), 5_000)
    .catch(() => assert.fail(`the cut-out is not around the palette: ${JSON.stringify(around)}`));

  await press(driver, await cardButton(driver, 'Back'));
  await waitForCard(driver, (shown) => shown?.count === '1 of 2', 'Back did not go back');
  await waitForDrawing(driver, false, 'Back did not end drawing mode');
  await press(driver, await cardButton(driver, 'Next'));
  await waitForDrawing(driver, true, 'the palette step did not start drawing mode again');

  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForCard(driver, (shown) => shown === null, 'Esc did not end the tour');
  await waitForDrawing(driver, false, 'leaving the tour did not end drawing mode');
  assert.equal((await platform.records('annotations')).filter((record) => record.type === 'Path').length, 0, 'the tour drew nothing');
});

test('"Immersive Reader" from the list: every card finds its place in reader view, from the button to Close', async () => {
  const { driver } = shell;
  const [back] = await driver.findElements(By.css('[data-tour~="reader.back"]'));
  if (back) await press(driver, back);
  await openDemoBook(driver);
  await press(driver, await driver.findElement(By.css('button[aria-label="Help and tours"]')));
  await press(driver, await menuItem(driver, 'All tours…'));
  const list = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][data-tour-ui="list"]')))[0], 5_000, 'the list of tours did not open');
  await press(driver, await list.findElement(By.css('button[aria-label="Start: Immersive Reader"]')));

  let shown = await waitForCard(driver, (now) => now?.count.startsWith('1 of'), 'the tour did not start');
  const count = Number(/^1 of (\d+)$/.exec(shown.count)[1]);
  const seen = [];
  for (let step = 1; ; step += 1) {
    // Each card but the closing one is cut around its element, once that has settled in place.
    let around;
    if (step < count) await driver.wait(async () => (around = await cutOutAround(driver))?.names, 5_000).catch(() => {});
    seen.push({ title: shown.title.replace(/^Step \d+ of \d+: /, ''), names: around?.names ?? null });
    if (step === count) break;
    await press(driver, await nextButton(driver));
    shown = await waitForCard(driver, (now) => now?.count === `${step + 1} of ${count}`, `Next did not move on from step ${step}: ${JSON.stringify(seen)}`);
  }
  const anchors = seen.flatMap(({ names }) => names?.split(/\s+/) ?? []);
  const expected = [
    'reader.readerViewButton',
    'reader.pageNavigation',
    'readerView.toolbar',
    'readerView.readAloud',
    'readerView.readAloudBar',
    'readerView.translate',
    'readerView.translatePanel',
    'readerView.grammar',
    'readerView.grammarPanel',
    'readerView.display',
    'readerView.displayPanel',
    'readerView.ownTextTab',
    'readerView.ownText',
    'readerView.close',
  ];
  assert.deepEqual(
    expected.filter((name) => anchors.includes(name)),
    expected,
    `the cards were cut around: ${JSON.stringify(seen)}`,
  );
  assert.ok(seen.at(-1).title.startsWith('End of'), `the last card closes the tour: ${JSON.stringify(seen.at(-1))}`);
  await press(driver, await cardButton(driver, 'Done'));
  await waitForCard(driver, (now) => now === null, 'Done did not end the tour');
});
