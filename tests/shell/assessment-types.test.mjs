// The question types beyond plain inputs in the real program: a sequence reordered from the
// keyboard and then with the pointer, a picture sequence by one of its pictures; a word-search
// word, a console knob and the points-of-sail rose dragged with the pointer, a numbers puzzle
// solved; the pictures and the local clip load in the web view, YouTube plays through the web
// app's embed page; and every answer is back after a restart.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { pressInView } from './support/reader.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { waitUntil } from './session-helpers.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_CLOUD_IDS, TYPES_ATTEMPT_IDS, TYPES_YOUTUBE_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const DRAFT = TYPES_ATTEMPT_IDS.draft;

let platform;
let home;

before(async () => {
  platform = await startFixedPlatform();
  home = installSignInStandIn(makeHome());
});
after(async () => {
  await platform?.stop();
  home?.remove();
});

const js = (driver, body, ...args) => driver.executeScript(body, ...args);
const question = (id) => `[data-question-id="${id}"]`;
const saveState = (driver) => js(driver, () => document.querySelector('[data-save-state]')?.getAttribute('data-save-state'));
const storedAnswer = async (contentId) => (await platform.records('attempts')).find((attempt) => attempt.id === DRAFT)?.answers.find((answer) => answer.contentId === contentId)?.answer;

async function openDraft() {
  const shell = await startShell(home);
  const { driver } = shell;
  await waitUntil(driver, () => js(driver, (cloud) => !!document.querySelector(`[data-cloud-id="${cloud}"]`), DEMO_CLOUD_IDS.science), 45_000, 'the home page did not show');
  await js(driver, (address) => {
    window.history.pushState({}, '', address);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/attempt/${DRAFT}`);
  await waitUntil(driver, () => js(driver, () => document.querySelector('[data-testid="assessment-form"]')?.getAttribute('data-form-phase') === 'ready'), 30_000, 'the form was not ready');
  return shell;
}

const scrollTo = (driver, css) => js(driver, (selector) => document.querySelector(selector)?.scrollIntoView({ block: 'center' }), css);
const orderOf = (driver, id) => js(driver, (css) => [...document.querySelectorAll(css)].map((item) => item.getAttribute('data-sequence-item')), `${question(id)} [data-sequence-item]`);
const sequenceOrder = (driver) => orderOf(driver, 't-sequence');
const pictureOrder = (driver) => orderOf(driver, 't-image-sequence');
const picks = [
  ['t-match', 'Match for row 1', 'a'],
  ['t-blanks', 'Blank 1', 'carbon dioxide'],
  ['t-mixer-label', 'Part 1', 'Gain knob'],
  ['t-sail-label', 'Part 1', 'Close Hauled'],
];
const selected = (driver, id, list) => js(driver, (css) => document.querySelector(css)?.value, `${question(id)} select[aria-label="${list}"]`);
const lettersLeft = (driver) => js(driver, () => document.querySelector('[data-question-id="t-hangman"] [aria-label^="Guesses left"]')?.getAttribute('aria-label'));
const ticked = (driver, id) => js(driver, (css) => [...document.querySelectorAll(css)].filter((box) => box.getAttribute('aria-checked') === 'true').map((box) => box.parentElement.textContent.trim()), `${question(id)} [role="checkbox"]`);
const radioChecked = (driver, id, name) => js(driver, (css, text) => [...document.querySelectorAll(css)].find((radio) => radio.parentElement.textContent.trim() === text)?.getAttribute('aria-checked'), `${question(id)} [role="radio"]`, name);

test('reorder by keyboard, drag a word, a knob and the rose, solve the numbers puzzle; media load; all is back after a restart', async () => {
  const shell = await openDraft();
  const { driver } = shell;
  try {
    // The sequence: the first step picked up with Space, moved down one, dropped.
    assert.deepEqual(await sequenceOrder(driver), ['p1', 'p2', 'p3', 'p4']);
    await scrollTo(driver, question('t-sequence'));
    const handle = await driver.findElement(By.css(`${question('t-sequence')} button[aria-label="Move item 1"]`));
    await js(driver, (element) => element.focus(), handle);
    for (const key of [Key.SPACE, Key.ARROW_DOWN, Key.SPACE]) {
      await driver.actions({ async: true }).keyDown(key).keyUp(key).perform();
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    await waitUntil(driver, async () => (await sequenceOrder(driver)).join() === 'p2,p1,p3,p4', 10_000, 'the keyboard did not move the step');
    // Then the last step dragged by its handle with the pointer onto the first place.
    const handleAt = (place) => driver.findElement(By.css(`${question('t-sequence')} button[aria-label="Move item ${place}"]`));
    const [lastStep, firstStep] = [await handleAt(4), await handleAt(1)];
    await driver.actions({ async: true }).move({ origin: lastStep }).press().move({ origin: lastStep, y: -8, duration: 100 }).move({ origin: firstStep, y: -4, duration: 400 }).release().perform();
    await waitUntil(driver, async () => (await sequenceOrder(driver)).join() === 'p4,p2,p1,p3', 10_000, 'the pointer did not move the step');
    // And in the picture sequence, the last picture taken by the picture itself onto the first place.
    // The middle picture in the middle of the window, so that neither end of the drag comes near
    // enough to an edge for the list to scroll the page.
    const pictures = `${question('t-image-sequence')} img[alt="Sequence item"]`;
    await scrollTo(driver, question('t-image-sequence'));
    await waitUntil(driver, () => js(driver, (css) => [...document.querySelectorAll(css)].every((image) => image.complete && image.naturalWidth > 0), pictures), 15_000, 'the sequence pictures did not load');
    await scrollTo(driver, `${question('t-image-sequence')} li:nth-child(2)`);
    const [lastPicture, firstPicture] = [(await driver.findElements(By.css(pictures)))[2], (await driver.findElements(By.css(pictures)))[0]];
    await driver.actions({ async: true }).move({ origin: lastPicture }).press().move({ origin: lastPicture, y: -8, duration: 100 }).move({ origin: firstPicture, y: -4, duration: 400 }).release().perform();
    await waitUntil(driver, async () => (await pictureOrder(driver)).join() === 's2,s3,s1', 10_000, 'the pointer did not move the picture');

    // A choice clicked and two gases ticked; a match pair, a drop-down blank and the names of a
    // console part and a point of sail picked from their lists; a typed blank written; two
    // letters guessed, one of them wrong.
    // Pressed once the label stands still under the pointer: the saves after the drags above can
    // still be moving the form, and a click at a place taken a moment before would miss.
    const tick = async (id, label) => pressInView(driver, await driver.findElement(By.xpath(`//section[@data-question-id="${id}"]//label[normalize-space(.)="${label}"]`)));
    await scrollTo(driver, question('t-choice'));
    await tick('t-choice', 'Chloroplast');
    for (const gas of ['Argon', 'Oxygen']) await tick('t-choice-multi', gas);
    for (const [id, list, value] of picks) {
      await scrollTo(driver, question(id));
      await driver.findElement(By.css(`${question(id)} select[aria-label="${list}"] option[value="${value}"]`)).click();
      await waitUntil(driver, async () => (await selected(driver, id, list)) === value, 10_000, `${value} was not picked in ${id}`);
    }
    await scrollTo(driver, question('t-blanks-text'));
    await waitUntil(driver, () => js(driver, () => document.querySelectorAll('[data-question-id="t-blanks-text"] [contenteditable="true"]').length === 2), 15_000, 'the typed blanks did not start');
    await driver.findElement(By.css(`${question('t-blanks-text')} [contenteditable="true"]`)).click();
    await driver.findElement(By.css(`${question('t-blanks-text')} [contenteditable="true"]`)).sendKeys('100');
    await scrollTo(driver, question('t-hangman'));
    for (const letter of 'PZ') await driver.findElement(By.css(`${question('t-hangman')} button[aria-label="Guess ${letter}"]`)).click();
    await waitUntil(driver, async () => (await lettersLeft(driver)) === 'Guesses left: 2 of 3', 10_000, 'the wrong guess did not cost a heart');

    // The word search: WALL dragged from its first letter to its last with pointer actions.
    await scrollTo(driver, question('t-wordsearch'));
    const cells = await js(driver, () => {
      const all = [...document.querySelectorAll('[data-question-id="t-wordsearch"] [data-cell]')];
      const size = Math.round(Math.sqrt(all.length));
      const letters = all.map((cell) => cell.textContent);
      for (const [dr, dc] of [[0, 1], [1, 0], [1, 1], [1, -1]])
        for (let r = 0; r < size; r += 1)
          for (let c = 0; c < size; c += 1) {
            const path = [...'WALL'].map((_, i) => [r + dr * i, c + dc * i]);
            if (path.every(([row, col], i) => row >= 0 && col >= 0 && row < size && col < size && letters[row * size + col] === 'WALL'[i])) return [path[0], path[3]];
          }
      return null;
    });
    assert.ok(cells, 'WALL is in the grid');
    const cell = ([row, col]) => driver.findElement(By.css(`${question('t-wordsearch')} [data-row="${row}"][data-col="${col}"]`));
    const [first, last] = [await cell(cells[0]), await cell(cells[1])];
    await driver.actions({ async: true }).move({ origin: first }).press().move({ origin: first, x: 2, y: 2, duration: 100 }).move({ origin: last, duration: 300 }).release().perform();
    await waitUntil(driver, () => js(driver, () => document.querySelector('[data-question-id="t-wordsearch"] li[data-found]')?.textContent), 10_000, 'the dragged word was not found');

    // The numbers puzzle Sam began: 75 × 4 + 6 makes 306.
    await scrollTo(driver, question('t-countdown'));
    for (const key of ['75', '×', '4', '+', '6']) {
      const button = await driver.findElement(By.xpath(`//section[@data-question-id="t-countdown"]//button[normalize-space(.)="${key}"]`));
      await button.click();
    }
    await waitUntil(driver, () => js(driver, () => document.querySelector('[data-question-id="t-countdown"]')?.textContent.includes('Spot on!')), 10_000, 'the target was not hit');

    // The mixing console: the host's gain knob dragged 38 pixels up, from 50 to 80.
    await scrollTo(driver, question('t-mixer-adjust'));
    const knob = await driver.findElement(By.css(`${question('t-mixer-adjust')} [role="slider"][aria-label="Gain Host"]`));
    await driver.actions({ async: true }).move({ origin: knob }).press().move({ origin: knob, y: -19, duration: 150 }).move({ origin: knob, y: -38, duration: 150 }).release().perform();
    await waitUntil(driver, async () => (await knob.getAttribute('aria-valuenow')) === '80', 10_000, 'the knob did not turn');

    // The points-of-sail rose: pressed below its centre (a dead run), dragged round through west to
    // north-west and released there, then the position logged.
    await scrollTo(driver, question('t-sail-task'));
    const rose = await driver.findElement(By.css(`${question('t-sail-task')} [role="slider"][aria-label="Points of sail"]`));
    const readout = () => js(driver, () => document.querySelector('[data-question-id="t-sail-task"] [data-sail-readout]')?.textContent);
    await driver.actions({ async: true }).move({ origin: rose, y: 60 }).press().move({ origin: rose, x: -42, y: 42, duration: 150 }).move({ origin: rose, x: -60, duration: 150 }).move({ origin: rose, x: -60, y: -60, duration: 150 }).release().perform();
    await waitUntil(driver, async () => (await readout()) === '045° starboard tack', 10_000, 'the rose did not turn to north-west');
    assert.equal(await rose.getAttribute('aria-valuenow'), '315');
    await driver.findElement(By.xpath('//section[@data-question-id="t-sail-task"]//button[normalize-space(.)="⚓ Log this position"]')).click();
    await waitUntil(driver, () => js(driver, () => document.querySelector('[data-question-id="t-sail-task"]')?.textContent.includes('1 of 1 done')), 10_000, 'the logged position did not tick the task off');

    // The media: the match's content-host picture and a picture named by its plain address,
    // the local clip's metadata, and the YouTube clip framed by the embed page.
    for (const css of [`${question('t-match')} img`, `${question('t-match-url')} img`, 'img[alt="Display image"]']) {
      await scrollTo(driver, css);
      await waitUntil(driver, () => js(driver, (selector) => [...document.querySelectorAll(selector)].every((image) => image.complete && image.naturalWidth > 0), css), 15_000, `${css} did not load`);
    }
    await scrollTo(driver, 'video');
    await waitUntil(driver, () => js(driver, () => document.querySelector('video')?.readyState >= 1), 20_000, 'the local clip did not load');
    const frame = await js(driver, () => document.querySelector('iframe[title="YouTube video"]')?.getAttribute('src'));
    assert.match(frame, new RegExp(`/embed/youtube\\.html\\?v=${TYPES_YOUTUBE_ID}$`));

    // "Saved" stands for the last save; the one after the knob's turn waits for the changes to stop.
    await waitUntil(driver, async () => (await storedAnswer('t-sail-task'))?.loggedHeadings?.length === 1, 15_000, 'the last change was not saved');
    await waitUntil(driver, async () => (await saveState(driver)) === 'saved', 15_000, 'the answers were not saved');
    assert.deepEqual((await storedAnswer('t-sequence')).map((item) => item.id), ['p4', 'p2', 'p1', 'p3']);
    assert.deepEqual((await storedAnswer('t-image-sequence')).map((item) => item.id), ['s2', 's3', 's1']);
    assert.equal(await storedAnswer('t-choice'), 'Chloroplast');
    assert.deepEqual(await storedAnswer('t-choice-multi'), ['Argon', 'Oxygen']);
    assert.equal((await storedAnswer('t-blanks-text')).find((blank) => blank.id === '0')?.value.replace(/<[^>]+>/g, ''), '100');
    assert.deepEqual(await storedAnswer('t-mixer-label'), { mode: 'label', labels: { gain: 'Gain knob' } });
    assert.deepEqual(Object.entries(await storedAnswer('t-match')).map(([row, pair]) => [row, pair.option.id]), [['1', 'a']]);
    assert.equal((await storedAnswer('t-blanks')).find((blank) => blank.id === '0')?.value, 'carbon dioxide');
    assert.deepEqual(await storedAnswer('t-sail-label'), { mode: 'label', labels: { 'close-hauled-starboard': 'Close Hauled' } });
    assert.deepEqual(await storedAnswer('t-hangman'), { guessedLetters: ['P', 'Z'], solved: false, failed: false, wrongGuessCount: 1 });
    assert.deepEqual(await storedAnswer('t-wordsearch'), { foundWords: ['WALL'], solved: false });
    assert.equal((await storedAnswer('t-countdown')).expression, '75 × 4 + 6');
    assert.equal((await storedAnswer('t-mixer-adjust')).board.channels[0].gain, 80);
    assert.deepEqual(await storedAnswer('t-sail-task'), { mode: 'task', heading: 315, loggedHeadings: [315], achievedTaskIds: ['ch-starboard'], tasksCompleted: 1, totalTasks: 1 });
  } finally {
    await shell.stop();
  }

  const again = await openDraft();
  try {
    const { driver } = again;
    assert.deepEqual(await sequenceOrder(driver), ['p4', 'p2', 'p1', 'p3']);
    assert.deepEqual(await pictureOrder(driver), ['s2', 's3', 's1']);
    assert.equal(await radioChecked(driver, 't-choice', 'Chloroplast'), 'true');
    for (const [id, list, value] of picks) assert.equal(await selected(driver, id, list), value, id);
    assert.deepEqual(await ticked(driver, 't-choice-multi'), ['Oxygen', 'Argon']);
    await scrollTo(driver, question('t-blanks-text'));
    await waitUntil(driver, () => js(driver, () => document.querySelector('[data-question-id="t-blanks-text"] [contenteditable="true"]')?.textContent === '100'), 15_000, 'the typed blank was not back');
    assert.equal(await lettersLeft(driver), 'Guesses left: 2 of 3');
    await scrollTo(driver, question('t-wordsearch'));
    assert.equal(await js(driver, () => document.querySelector('[data-question-id="t-wordsearch"] li[data-found]')?.textContent), 'WALL');
    assert.equal(await js(driver, () => document.querySelector('[data-question-id="t-countdown"] [data-countdown-expression]')?.textContent), '75 × 4 + 6 = 306');
    assert.equal(await js(driver, () => document.querySelector('[data-question-id="t-mixer-adjust"] [aria-label="Gain Host"]')?.getAttribute('aria-valuenow')), '80');
    assert.equal(await js(driver, () => document.querySelector('[data-question-id="t-sail-task"] [data-sail-readout]')?.textContent), '045° starboard tack');

    // The marked attempt shows each stored answer for review, its pictures loaded.
    await js(driver, (address) => {
      window.history.pushState({}, '', address);
      window.dispatchEvent(new PopStateEvent('popstate'));
    }, `/attempt/${TYPES_ATTEMPT_IDS.marked}`);
    const review = (id) => js(driver, (css) => document.querySelector(css)?.textContent ?? '', question(id));
    await waitUntil(driver, async () => (await review('t-criterion')).includes('Satisfactory (S)'), 30_000, 'the marked attempt did not show');
    for (const [id, shown] of [
      ['t-match', 'CatKittenFrogCaterpillarButterflySelect...'],
      ['t-blanks', 'Plants take in carbon dioxide and give out oxygen during photosynthesis.'],
      ['t-sequence', 'Put on safety glassesLight the Bunsen burnerHeat the test tube gentlyTurn off the gas'],
      ['t-hangman', 'Solved · 8 letters guessed (P, O, L, E, N, S, A, C) · 0 wrong'],
      ['t-wordsearch', 'Solved · found 3: WALL, NUCLEUS, MEMBRANE'],
      ['t-countdown', '75 × 4 + 6 = 306 (target 306)'],
      ['t-sail-label', '1. Close Hauled'],
      ['t-mixer-label', '3. Solo button (expected: Mute button)'],
      ['t-mixer-adjust', 'Completed 2 of 2 tasks'],
      ['t-sail-task', 'Logged positions: 090° port tack · 045° starboard tack'],
    ])
      assert.ok((await review(id)).includes(shown), `${id} shows "${shown}"`);
    const reviewPictures = `${question('t-image-sequence')} img[alt="Sequence item"]`;
    await scrollTo(driver, question('t-image-sequence'));
    await waitUntil(driver, () => js(driver, (css) => { const all = [...document.querySelectorAll(css)]; return all.length === 3 && all.every((image) => image.complete && image.naturalWidth > 0); }, reviewPictures), 15_000, 'the reviewed pictures did not load');
  } finally {
    await again.stop();
  }
});
