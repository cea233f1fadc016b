// The feedback button inside the real program, where the screenshot is taken by WebKit: the form
// shows a preview, Submit reaches a stand-in of the feedback service from the program's own origin
// with the image as bare Base64, and neither the button nor the form is in the image. A refused
// post says so and keeps what the user wrote. The feedback page (a flat colour under the button)
// is bundled as the client is and put over the program's page.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { bundlePageWithStyles, injectBundle, injectStyles } from './support/bundle.mjs';
import { startFeedbackService } from './support/feedback-service.mjs';
import { press, setWindowWidth } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { feedbackPageStyles } = await importTypeScript('tests/e2e/pages/feedback/styles.ts');

let service;
let home;
let shell;

before(async () => {
  service = await startFeedbackService();
  const [page] = await Promise.all([
    bundlePageWithStyles('tests/e2e/pages/feedback/main.tsx', feedbackPageStyles()),
    (async () => {
      home = makeHome();
      shell = await startShell(home);
    })(),
  ]);
  await setWindowWidth(shell.driver, 1100, 760);
  await injectStyles(shell.driver, page.css);
  await shell.driver.executeScript((origin) => {
    window.__feedbackOrigin = origin;
  }, service.origin);
  await injectBundle(shell.driver, page.js);
  await shell.driver.wait(() => shell.driver.executeScript(() => document.title === 'ready'), 20_000, 'the feedback page did not start');
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await service?.close();
});

const boxOf = (driver, selector) =>
  driver.executeScript((s) => {
    const box = document.querySelector(s)?.getBoundingClientRect();
    return box && { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }, selector);

/** Opens the form, waits until the screenshot is made, and answers where the button and the form stood. */
async function openWithScreenshot(driver) {
  const button = await boxOf(driver, '#feedback-button');
  await press(driver, await driver.findElement(By.css('#feedback-button')));
  const preview = await driver.wait(async () => (await driver.findElements(By.css('.qm-feedback-preview img')))[0], 20_000, 'no screenshot preview').catch(async (error) => {
    const text = await driver.executeScript(() => document.querySelector('.qm-feedback-preview')?.textContent ?? 'no preview');
    throw new Error(`${error.message}: ${text}`);
  });
  assert.match(await preview.getAttribute('src'), /^data:image\/png;base64,/);
  return { button, modal: await boxOf(driver, '.qm-feedback-modal') };
}

async function typeSummary(driver, text) {
  const summary = await driver.findElement(By.xpath('//label[normalize-space()="Short Summary"]/following::input[1]'));
  await summary.clear();
  await summary.sendKeys(text);
}

const submit = async (driver) => press(driver, await driver.findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Submit"]')));

test('Submit sends the screenshot from the program, without the button and the form in it', async () => {
  const { driver } = shell;
  const stood = await openWithScreenshot(driver);
  await typeSummary(driver, 'The pages turn slowly');
  await (await driver.findElement(By.xpath('//label[normalize-space()="Feedback (optional)"]/following::textarea[1]'))).sendKeys('On the second book.');
  await submit(driver);
  await driver.wait(() => service.received.length === 1, 10_000, 'nothing reached the feedback service');

  const [{ origin, body }] = service.received;
  assert.equal(origin, 'vessa://localhost');
  assert.deepEqual(
    { type: body.type, feedbackTitle: body.feedbackTitle, feedback: body.feedback, email: body.email, appName: body.appName, origin: body.origin },
    { type: 'Idea', feedbackTitle: 'The pages turn slowly', feedback: 'On the second book.', email: 'sam.student@demo-school.test', appName: 'WebApp', origin: 'vessa://localhost' },
  );
  assert.match(body.openReplaySessionURL, /^https:\/\/analytics\.example\.test\/events\//);
  assert.ok(!body.image.startsWith('data:'), 'the image is bare Base64');
  const image = PNG.sync.read(Buffer.from(body.image, 'base64'));
  const width = await driver.executeScript(() => window.innerWidth);
  assert.ok(Math.abs(image.width - width / 2) <= 1, `the screenshot is at half size: ${image.width} px for a ${width} px page`);
  // Where the button and the form stood, the image shows the page's own colour.
  for (const [what, at] of Object.entries(stood)) {
    const offset = (Math.floor(at.y / 2) * image.width + Math.floor(at.x / 2)) * 4;
    assert.deepEqual([...image.data.subarray(offset, offset + 3)], [0, 128, 0], `the ${what} is in the screenshot`);
  }
  assert.equal((await driver.findElements(By.css('[role="dialog"].qm-feedback-modal'))).length, 0, 'the form closed');
});

test('a refused post says so, and the summary is still there when the form opens again', async () => {
  const { driver } = shell;
  service.fail(503);
  try {
    await openWithScreenshot(driver);
    await typeSummary(driver, 'The search misses books');
    await submit(driver);
    await driver.wait(
      () => driver.executeScript(() => document.body.innerText.includes('Your feedback couldn’t be sent. Please try again.')),
      10_000,
      'no message that the feedback was not sent',
    );
    assert.equal(service.received.at(-1).status, 503);
    await openWithScreenshot(driver);
    const summary = await driver.findElement(By.xpath('//label[normalize-space()="Short Summary"]/following::input[1]'));
    assert.equal(await summary.getAttribute('value'), 'The search misses books');
  } finally {
    service.fail(0);
  }
});
