// The annotation sheet of a media book inside the real program: the demo student opens "Tuning
// Tone" in Year 9 Science, makes a note from the sheet, comments on it and filters the list; the
// platform holds the note, the comment and the filter with the book's place.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { openReader, press } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const BOOK = DEMO_BOOK_IDS.toneWav;

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  await platform.reset();
  home = installSignInStandIn(makeHome(), { account: { email: 'sam.student@demo-school.test', password: 'student-pass' } });
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const CARD = '[data-qm-sidebar] article[data-annotation-id]';
const byText = (scope, tag, text) => By.xpath(`${scope}//${tag}[normalize-space()="${text}"]`);
const shown = (driver, locator, why) => driver.wait(async () => (await driver.findElements(locator))[0], 15_000, why);
const bookNotes = async () => ((await platform.records('annotations')) ?? []).filter((a) => a.book === BOOK && !a.deleted);

test('a note made from the sheet, a comment on it and the filter are saved', async () => {
  const { driver } = shell;
  await openReader(driver, DEMO_CLOUD_IDS.science, BOOK, 1);
  await press(driver, await shown(driver, By.css('.top-toolbar button[aria-label="Annotations"]'), 'the media book has no Annotations button'));
  await shown(driver, By.css('[data-qm-sidebar] [role="status"]'), 'the empty sheet did not say so');

  await press(driver, await driver.findElement(byText('//*[@data-qm-sidebar]', 'button', 'Create Annotation')));
  const field = await shown(driver, By.css('[role="dialog"]:not([data-qm-sidebar]) textarea'), 'the note dialog did not open');
  await field.sendKeys('The pitch drops at the end');
  await press(driver, await driver.findElement(By.css('[role="dialog"] button[aria-label^="Color"]')));
  await press(driver, await shown(driver, By.css('button[aria-label="#EB144C"]'), 'the colours did not open'));
  await press(driver, await driver.findElement(byText('//*[@role="dialog"]', 'button', 'Add')));
  await shown(driver, By.css(CARD), 'the new note is not listed');
  await driver.wait(async () => (await bookNotes()).length === 1, 10_000, 'the platform did not get the note');
  const [saved] = await bookNotes();
  assert.deepEqual(
    { author: saved.author, type: saved.type, bookType: saved.bookType, color: saved.color, text: saved.text, page: saved.location?.pageNumber, clouds: saved.visibleInClouds },
    { author: DEMO_STUDENT_ID, type: 'Text', bookType: 'MEDIA', color: '#EB144C', text: 'The pitch drops at the end', page: 1, clouds: [] },
  );

  await press(driver, await driver.findElement(By.css(`${CARD} button[aria-expanded]`)));
  const comment = await shown(driver, By.css(`${CARD} textarea[placeholder="Write a comment..."]`), 'the comments did not open');
  await comment.sendKeys('Listen from the first second');
  await press(driver, await driver.findElement(byText(`//article`, 'button', 'Send')));
  await shown(driver, By.css(`${CARD} [data-comment-id]`), 'the comment is not listed');
  await driver.wait(
    async () => ((await platform.records('comments')) ?? []).some((c) => c.subjectId === saved.id && c.text === 'Listen from the first second'),
    10_000,
    'the platform did not get the comment',
  );

  await press(driver, await driver.findElement(By.css('[data-qm-sidebar] button[aria-label="Show Annotation Filters"]')));
  await press(driver, await shown(driver, By.xpath('//*[@role="tab"][normalize-space()="Types"]'), 'the filter sheet did not open'));
  await press(driver, await shown(driver, By.xpath('//li[label[normalize-space()="Text"]]//button[@role="switch"]'), 'no Text switch'));
  await press(driver, await shown(driver, byText('//*[@role="dialog"]', 'button', 'Apply Changes'), 'no Apply Changes'));
  await driver.wait(async () => (await driver.findElements(By.css(CARD))).length === 0, 10_000, 'the text note is still listed');
  await driver.wait(
    async () => JSON.stringify((await platform.records('appStates')) ?? []).includes('Filtering Annotations|Path|Rectangle|OverlayText|Circle|HTML|Media|Image"'),
    10_000,
    'the filter was not saved with the book',
  );
});
