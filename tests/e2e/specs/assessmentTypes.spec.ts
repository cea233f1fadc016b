import { expect, test, type Page } from '@playwright/test';
import { TYPES_ASSESSMENT_ID, TYPES_ATTEMPT_IDS, TYPES_YOUTUBE_ID } from '@quillmere/test-platform/seed';
import { dismissOpenInAppOffer, withReaderApp } from '../support/readerApp.ts';

/**
 * The question types beyond plain inputs, answered in a browser build against the local
 * platform, each stored answer read back from the platform and shown again when the attempt is
 * opened afresh: choice in ticking order, a match pair removed, both kinds of blank, an untouched
 * sequence that sends nothing, sequences moved by keys and by mouse, the three puzzles won, the
 * simulators; the media loading, and the marked attempt's review of every type.
 */
const app = withReaderApp(5197);
const DRAFT: string = TYPES_ATTEMPT_IDS.draft;
const SAM = '65a0000000000000000000a1';

const STUDENT = { email: 'sam.student@demo-school.test', password: 'student-pass' };
const TEACHER = { email: 'tara.teacher@demo-school.test', password: 'teacher-pass' };

async function signIn(page: Page, account = STUDENT) {
  await dismissOpenInAppOffer(page);
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', account.email);
  await page.fill('input[name=password]', account.password);
  await page.click('button[type=submit]');
  await expect(page.locator('[data-testid="cloud-card"]').first()).toBeVisible({ timeout: 45_000 });
}

async function openForm(page: Page, attemptId = DRAFT) {
  await page.goto(`${app.origin}/attempt/${attemptId}`);
  await expect(page.getByTestId('assessment-form')).toHaveAttribute('data-form-phase', 'ready', { timeout: 20_000 });
}

const question = (page: Page, id: string) => page.locator(`[data-question-id="${id}"]`);
const patches = () => app.platform.log.requests({ server: 'api', path: `/api/ab/wc/attempt/${DRAFT}` }).filter((entry) => entry.method === 'PATCH');
const stored = (contentId: string) => ((app.platform.store().get('attempts', DRAFT) as Record<string, any>).answers as Record<string, any>[]).find((answer) => answer.contentId === contentId)?.answer;
/** Opens the attempt afresh, so that every input starts from what the platform stored. */
const reopen = async (page: Page) => {
  await page.reload();
  await expect(page.getByTestId('assessment-form')).toHaveAttribute('data-form-phase', 'ready', { timeout: 20_000 });
};
const saved = (page: Page) => expect(page.locator('[data-save-state]')).toHaveAttribute('data-save-state', 'saved', { timeout: 10_000 });

test('choice, match and blanks store what was picked: ticking order, a removed pair, both kinds of blank', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  const multi = question(page, 't-choice-multi');
  await multi.getByRole('checkbox', { name: 'Argon' }).click();
  await multi.getByRole('checkbox', { name: 'Nitrogen' }).click();
  await multi.getByRole('checkbox', { name: 'Oxygen' }).click();
  await multi.getByRole('checkbox', { name: 'Nitrogen' }).click();
  await question(page, 't-choice').getByRole('radio', { name: 'Chloroplast' }).click();

  const match = question(page, 't-match');
  await match.getByLabel('Match for row 1').selectOption('a');
  await match.getByLabel('Match for row 2').selectOption('b');
  await expect(match.getByLabel('Match for row 3').locator('option[value="a"]')).toBeDisabled();
  await match.getByLabel('Match for row 2').selectOption('');

  const blanks = question(page, 't-blanks');
  await blanks.getByLabel('Blank 1').selectOption('carbon dioxide');
  await blanks.getByLabel('Blank 2').selectOption('oxygen');

  const typed = question(page, 't-blanks-text');
  // Typed blanks start their editors as they come into view.
  await typed.scrollIntoViewIfNeeded();
  const editors = typed.locator('[contenteditable="true"]');
  await expect(editors).toHaveCount(2, { timeout: 10_000 });
  await editors.nth(0).click();
  await page.keyboard.type('100');
  await editors.nth(1).click();
  await page.keyboard.type('0');
  await expect(typed.locator('[data-shared-toolbar]')).toHaveCount(1);
  await saved(page);

  await expect.poll(() => stored('t-choice-multi')).toEqual(['Argon', 'Oxygen']);
  expect(stored('t-choice')).toBe('Chloroplast');
  expect(Object.keys(stored('t-match'))).toEqual(['1']);
  expect(stored('t-match')['1'].option).toEqual({ id: 'a', text: '<p>Kitten</p>', uploadId: expect.any(String) });
  expect(stored('t-blanks')).toEqual([
    { id: '0', value: 'carbon dioxide' },
    { id: '1', value: 'oxygen' },
  ]);
  // The typed blanks report their text a moment after the keys; a busy machine can take a while.
  await expect.poll(() => (stored('t-blanks-text') as { id: string; value: string }[] | undefined)?.map((entry) => [entry.id, entry.value.replace(/<[^>]+>/g, '')]), { timeout: 15_000 }).toEqual([
    ['0', '100'],
    ['1', '0'],
  ]);
  // The answer from before the blanks existed is shown in the first blank, with the notice.
  await question(page, 't-blanks-old').scrollIntoViewIfNeeded();
  await expect(question(page, 't-blanks-old')).toContainText("This question's format was changed after you completed your answer");
  await expect(question(page, 't-blanks-old').locator('[contenteditable]').first()).toContainText('photosynthesis');

  // Opened again, each shows what was stored.
  await reopen(page);
  await expect(question(page, 't-choice').getByRole('radio', { name: 'Chloroplast' })).toBeChecked();
  for (const [gas, ticked] of [['Nitrogen', false], ['Oxygen', true], ['Helium-3', false], ['Argon', true]] as const) await expect(multi.getByRole('checkbox', { name: gas })).toBeChecked({ checked: ticked });
  await expect(match.getByLabel('Match for row 1')).toHaveValue('a');
  await expect(match.getByLabel('Match for row 2')).toHaveValue('');
  await expect(blanks.getByLabel('Blank 1')).toHaveValue('carbon dioxide');
  await expect(blanks.getByLabel('Blank 2')).toHaveValue('oxygen');
  await typed.scrollIntoViewIfNeeded();
  await expect(editors).toHaveText(['100', '0'], { timeout: 10_000 });
});

test('an untouched sequence sends no save; a keyboard move saves the new order', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  app.platform.log.clear();
  await page.waitForTimeout(2500);
  expect(patches()).toHaveLength(0);
  const handle = question(page, 't-sequence').getByRole('button', { name: 'Move item 1' });
  const live = question(page, 't-sequence').locator('[data-sequence-announcement]');
  await handle.focus();
  await page.keyboard.press('Space');
  await expect(live).toContainText('Picked up item in position 1 of 4');
  await page.keyboard.press('ArrowDown');
  await expect(live).toHaveText('Item moved to position 2 of 4.');
  await page.keyboard.press('Space');
  await expect(live).toHaveText('Dropped item in position 2 of 4.');
  await saved(page);
  await expect.poll(() => (stored('t-sequence') as { id: string }[] | undefined)?.map((item) => item.id)).toEqual(['p2', 'p1', 'p3', 'p4']);
  // The untouched image sequence went along in its starting order.
  expect((stored('t-image-sequence') as { id: string }[]).map((item) => item.id)).toEqual(['s3', 's1', 's2']);
  await reopen(page);
  await expect(question(page, 't-sequence').locator('[data-sequence-item]')).toHaveText(['Light the Bunsen burner', 'Put on safety glasses', 'Heat the test tube gently', 'Turn off the gas'].map((text) => new RegExp(text)));
});

test('a mouse drag reorders: a step by its handle onto the third place, a picture by itself onto the first', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  // Press at the middle of `from`, pass the sensor's 5 px start distance, then cross to just
  // below the middle of `onto` in small steps.
  const drag = async (from: { x: number; y: number; width: number; height: number }, onto: { x: number; y: number; width: number; height: number }) => {
    const x = from.x + from.width / 2;
    const y = from.y + from.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, y + (onto.y > from.y ? 10 : -10), { steps: 3 });
    await page.mouse.move(onto.x + onto.width / 2, onto.y + onto.height / 2 + 4, { steps: 12 });
    await page.mouse.up();
  };
  const sequence = question(page, 't-sequence');
  await sequence.getByRole('button', { name: 'Move item 4' }).scrollIntoViewIfNeeded();
  await drag((await sequence.getByRole('button', { name: 'Move item 1' }).boundingBox())!, (await sequence.getByRole('button', { name: 'Move item 3' }).boundingBox())!);
  await saved(page);
  await expect.poll(() => (stored('t-sequence') as { id: string }[] | undefined)?.map((item) => item.id)).toEqual(['p2', 'p3', 'p1', 'p4']);

  // A pupil takes hold of the picture itself, not the grip beside it.
  const pictures = question(page, 't-image-sequence').getByRole('img', { name: 'Sequence item' });
  await pictures.nth(2).scrollIntoViewIfNeeded();
  await expect(pictures.nth(2)).toHaveJSProperty('complete', true);
  await drag((await pictures.nth(2).boundingBox())!, (await pictures.nth(0).boundingBox())!);
  await saved(page);
  await expect.poll(() => (stored('t-image-sequence') as { id: string }[] | undefined)?.map((item) => item.id)).toEqual(['s2', 's3', 's1']);
  await reopen(page);
  for (const [id, order] of [['t-sequence', ['p2', 'p3', 'p1', 'p4']], ['t-image-sequence', ['s2', 's3', 's1']]] as const)
    await expect.poll(() => question(page, id).locator('[data-sequence-item]').evaluateAll((items) => items.map((item) => item.getAttribute('data-sequence-item')))).toEqual(order);
});

test('the puzzles: hangman solved, a word found both ways, a countdown target hit', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  const hangman = question(page, 't-hangman');
  for (const letter of 'POLENSAC') await hangman.getByRole('button', { name: `Guess ${letter}` }).click();
  await expect(hangman.getByText('🎉 You solved it!')).toBeVisible();

  const search = question(page, 't-wordsearch');
  const grid = search.getByRole('grid');
  await expect(search.getByRole('list', { name: 'Words to find' }).getByRole('listitem')).toHaveText(['MEMBRANE', 'NUCLEUS', 'WALL']);
  const placements = await page.evaluate(() => {
    const cells = [...document.querySelectorAll<HTMLElement>('[data-question-id="t-wordsearch"] [data-cell]')];
    const size = Math.round(Math.sqrt(cells.length));
    const letters = cells.map((cell) => cell.textContent);
    return { size, letters };
  });
  expect(placements.size).toBe(8);
  // Finds where a word runs in the grid, in any of the four forward directions.
  const locate = (word: string) => {
    const { size, letters } = placements;
    for (const [dr, dc] of [[0, 1], [1, 0], [1, 1], [1, -1]])
      for (let r = 0; r < size; r += 1)
        for (let c = 0; c < size; c += 1) {
          const cells = [...word].map((_, i) => [r + dr * i, c + dc * i]);
          if (cells.every(([row, col], i) => row >= 0 && col >= 0 && row < size && col < size && letters[row * size + col] === word[i])) return cells;
        }
    throw new Error(`${word} is not in the grid`);
  };
  const drag = async (from: number[], to: number[]) => {
    const box = async ([row, col]: number[]) => (await grid.locator(`[data-row="${row}"][data-col="${col}"]`).boundingBox())!;
    const a = await box(from);
    const b = await box(to);
    await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
    await page.mouse.down();
    await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 8 });
    await page.mouse.up();
  };
  await grid.scrollIntoViewIfNeeded();
  const wall = locate('WALL');
  await drag(wall[0], wall.at(-1)!);
  const nucleus = locate('NUCLEUS');
  await drag(nucleus.at(-1)!, nucleus[0]);
  await expect(search.getByText('2 of 3 words found — drag across letters to select a word')).toBeVisible();

  // Sam's saved puzzle: 306 from 75, 25, 4, 6, 2 and 9.
  const countdown = question(page, 't-countdown');
  await expect(countdown.locator('[data-countdown-target]')).toHaveText('306');
  const press = (name: string) => countdown.getByRole('button', { name, exact: true }).click();
  for (const key of ['75', '×', '4', '+', '6']) await press(key);
  await expect(countdown.getByRole('button', { name: '(' })).toBeDisabled();
  await expect(countdown.getByText('🎉 Spot on! You hit the target!')).toBeVisible();
  // "Saved" stands for the last save; the one after the countdown's keys waits for them to stop.
  await expect.poll(() => stored('t-countdown'), { timeout: 10_000 }).toMatchObject({ target: 306, numbers: [75, 25, 4, 6, 2, 9], expression: '75 × 4 + 6', result: 306, solved: true });
  await saved(page);
  expect(stored('t-hangman')).toEqual({ guessedLetters: [...'POLENSAC'], solved: true, failed: false, wrongGuessCount: 0 });
  expect(stored('t-wordsearch')).toEqual({ foundWords: ['WALL', 'NUCLEUS'], solved: false });

  await reopen(page);
  await expect(hangman.getByText('🎉 You solved it!')).toBeVisible();
  await expect(hangman.getByRole('button', { name: 'Guess Q' })).toBeDisabled();
  await expect(search.locator('li[data-found]')).toHaveText(['NUCLEUS', 'WALL']);
  await expect(countdown.locator('[data-countdown-expression]')).toHaveText('75 × 4 + 6 = 306');
});

test('the media load: pictures from the content host and from a plain address, the local clip, YouTube through the embed page', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  const loaded = (selector: string) => page.locator(selector).evaluateAll((images) => (images as HTMLImageElement[]).map((image) => image.complete && image.naturalWidth > 0));
  await question(page, 't-match').scrollIntoViewIfNeeded();
  await expect.poll(() => loaded('[data-question-id="t-match"] img[alt="Match item"]')).toEqual([true]);
  await question(page, 't-match-url').scrollIntoViewIfNeeded();
  await expect.poll(() => loaded('[data-question-id="t-match-url"] img')).toEqual([true]);
  const image = page.getByAltText('Display image');
  await image.scrollIntoViewIfNeeded();
  await expect.poll(() => image.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBeGreaterThan(0);
  const video = page.locator('video').first();
  await video.scrollIntoViewIfNeeded();
  await expect.poll(() => video.evaluate((element: HTMLVideoElement) => element.readyState)).toBeGreaterThanOrEqual(1);
  const youtube = page.getByTitle('YouTube video');
  await expect(youtube).toHaveAttribute('src', new RegExp(`/embed/youtube\\.html\\?v=${TYPES_YOUTUBE_ID}$`));
  await expect(page.getByTitle('The cell, labelled')).toHaveAttribute('src', `${app.platform.urls.content}/covers/sampler-labelled-cell.svg`);
  await expect(page.getByRole('link', { name: 'Lab safety sheet.pdf' })).toHaveAttribute('rel', 'noopener noreferrer');
});

test('the marked attempt reviews each type with what was stored', async ({ page }) => {
  await signIn(page);
  await page.goto(`${app.origin}/attempt/${TYPES_ATTEMPT_IDS.marked}`);
  await expect(page.getByText('Satisfactory (S)')).toBeVisible({ timeout: 20_000 });
  const reviews: Array<[string, RegExp]> = [
    ['t-match', /Cat\s*Kitten\s*Frog\s*Caterpillar\s*Butterfly\s*Select\.\.\./],
    ['t-blanks', /Plants take in carbon dioxide and give out oxygen during photosynthesis\./],
    ['t-blanks-text', /Water boils at 100 °C and freezes at 0 °C\./],
    ['t-sequence', /Put on safety glasses\s*Light the Bunsen burner\s*Heat the test tube gently\s*Turn off the gas/],
    ['t-criterion', /Satisfactory \(S\)/],
    ['t-hangman', /Solved · 8 letters guessed \(P, O, L, E, N, S, A, C\) · 0 wrong/],
    ['t-wordsearch', /Solved · found 3: WALL, NUCLEUS, MEMBRANE/],
    ['t-countdown', /75 × 4 \+ 6 = 306 \(target 306\)/],
    ['t-mixer-label', /3\. Solo button \(expected: Mute button\)\s*4\. Channel fader\s*5\. Master fader/],
    ['t-mixer-adjust', /Completed 2 of 2 tasks/],
    ['t-sail-label', /1\. Close Hauled\s*2\. Beam Reach\s*3\. Running/],
    ['t-sail-task', /Logged positions: 090° port tack · 045° starboard tack/],
  ];
  for (const [id, shown] of reviews) await expect(question(page, id), id).toContainText(shown);
  const choices = (id: string) => question(page, id).locator('li:has([aria-label="chosen"])');
  await expect(choices('t-choice')).toHaveText(['Chloroplast']);
  await expect(choices('t-choice-multi')).toHaveText(['Nitrogen', 'Oxygen']);
  const pictures = question(page, 't-image-sequence').getByRole('img', { name: 'Sequence item' });
  await pictures.first().scrollIntoViewIfNeeded();
  await expect
    .poll(() => pictures.evaluateAll((images) => (images as HTMLImageElement[]).map((image) => (image.complete && image.naturalWidth > 0 ? image.src.split('/').pop() : 'not loaded'))))
    .toEqual(['sampler-egg.svg', 'sampler-caterpillar.svg', 'sampler-butterfly.svg']);
});

test('a marker judges the checklist criterion: each choice stores the whole answer, the grade as JSON text', async ({ page }) => {
  // Sam's marked attempt handed back to marking, with the criterion judged satisfactory.
  const marked = TYPES_ATTEMPT_IDS.marked as string;
  app.platform.store().write('attempts', { ...app.platform.store().get('attempts', marked)!, isMarkingComplete: false });
  const criterion = () => ((app.platform.store().get('attempts', marked) as Record<string, any>).answers as Record<string, any>[]).find((answer) => answer.contentId === 't-criterion');
  await page.setViewportSize({ width: 1100, height: 900 });
  await signIn(page, TEACHER);
  await page.goto(`${app.origin}/assessment/${TYPES_ASSESSMENT_ID}/grade/users/${SAM}/attempts/${marked}`);
  // The marking screen lays out each question as it comes near.
  await page.locator('[data-grading-question="t-criterion"]').scrollIntoViewIfNeeded({ timeout: 20_000 });
  const row = page.locator('[data-criterion-row]');
  await row.scrollIntoViewIfNeeded({ timeout: 10_000 });
  await expect(row).toHaveAttribute('data-criterion-row', 'satisfactory');
  await expect(row).toContainText('Watched during the practical');

  for (const [press, grade, answer, marks] of [
    ['Mark as not yet satisfactory', 'not_yet_satisfactory', '{"grade":"not_yet_satisfactory"}', 0],
    ['Mark as satisfactory', 'satisfactory', '{"grade":"satisfactory"}', 1],
    // The chosen value chosen again clears the judgement.
    ['Mark as satisfactory', 'undecided', '{}', null],
  ] as const) {
    await row.getByRole('radio', { name: press }).click();
    await expect.poll(() => criterion()).toMatchObject({ id: 'answer_t-criterion_1', contentId: 't-criterion', type: 'CriterionField', answer, marks, notes: '' });
    await expect(row).toHaveAttribute('data-criterion-row', grade);
  }
});

test('the simulators: parts named, a knob dragged and a channel muted, a heading logged; the marked answers reviewed', async ({ page }) => {
  await signIn(page);
  await openForm(page);
  const label = question(page, 't-mixer-label');
  await label.scrollIntoViewIfNeeded();
  await label.getByLabel('Part 1').selectOption('Gain knob');

  const mixer = question(page, 't-mixer-adjust');
  await mixer.scrollIntoViewIfNeeded();
  const knob = mixer.getByRole('slider', { name: 'Gain Host' });
  const box = (await knob.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  // 128 pixels sweep the whole range: 38 up from 50 makes 80.
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 - 38, { steps: 6 });
  await page.mouse.up();
  await expect(knob).toHaveAttribute('aria-valuenow', '80');
  await mixer.getByRole('button', { name: 'Mute Music' }).click();
  await expect(mixer.getByText('2 of 2 done')).toBeVisible();

  const sailLabel = question(page, 't-sail-label');
  await sailLabel.scrollIntoViewIfNeeded();
  await sailLabel.getByLabel('Part 2').selectOption('Beam Reach');

  const sail = question(page, 't-sail-task');
  await sail.scrollIntoViewIfNeeded();
  const rose = sail.getByRole('slider', { name: 'Points of sail' });
  await rose.focus();
  // From 90 to 315: 27 turns of 5° back.
  for (let press = 0; press < 27; press += 1) await page.keyboard.press('ArrowLeft');
  await expect(sail.locator('[data-sail-readout]')).toHaveText('045° starboard tack');
  await sail.getByRole('button', { name: '⚓ Log this position' }).click();
  await expect(sail.getByText('1 of 1 done')).toBeVisible();
  await saved(page);
  expect(stored('t-mixer-label')).toEqual({ mode: 'label', labels: { gain: 'Gain knob' } });
  expect(stored('t-mixer-adjust')).toMatchObject({ mode: 'adjust', tasksCompleted: 2, totalTasks: 2 });
  expect(stored('t-sail-label')).toEqual({ mode: 'label', labels: { 'beam-reach-port': 'Beam Reach' } });
  expect(stored('t-sail-task')).toEqual({ mode: 'task', heading: 315, loggedHeadings: [315], achievedTaskIds: ['ch-starboard'], tasksCompleted: 1, totalTasks: 1 });

  await reopen(page);
  await expect(label.getByLabel('Part 1')).toHaveValue('Gain knob');
  await expect(sailLabel.getByLabel('Part 2')).toHaveValue('Beam Reach');
  await expect(knob).toHaveAttribute('aria-valuenow', '80');
  await expect(mixer.getByRole('button', { name: 'Mute Music' })).toHaveAttribute('aria-pressed', 'true');
  await expect(mixer.getByText('2 of 2 done')).toBeVisible();
  await expect(sail.locator('[data-sail-readout]')).toHaveText('045° starboard tack');
  await expect(sail.locator('[data-yacht="logged"]')).toHaveCount(1);
  await expect(sail.getByText('1 of 1 done')).toBeVisible();

  await page.goto(`${app.origin}/attempt/${TYPES_ATTEMPT_IDS.marked}`);
  await expect(page.getByText('Completed 2 of 2 tasks')).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText('Logged positions: 090° port tack · 045° starboard tack')).toBeVisible();
});
