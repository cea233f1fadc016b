// A note shared with a class, through the teacher's review and back, inside the real program: the
// student, the teacher and a classmate each sign in from their own home, all three against one
// platform, and each sees the note only when the platform's rules let them.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { CARD, cardShown, clickBox, drawnHighlight, mouseSelect, scrollToText } from './support/highlights.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { press, pressInView } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID, TWO_CLOUD_NOTE_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const ENGLISH = DEMO_CLOUD_IDS.english;
const BOOK = DEMO_BOOK_IDS.demoPdf;
const ACCOUNTS = {
  sam: { email: 'sam.student@demo-school.test', password: 'student-pass' },
  tara: { email: 'tara.teacher@demo-school.test', password: 'teacher-pass' },
  noor: { email: 'noor.haddad@demo-school.test', password: 'student-pass' },
};

let platform;
const users = {};

before(async () => {
  platform = await startFixedPlatform();
  await platform.reset('notes');
  await Promise.all(
    Object.entries(ACCOUNTS).map(async ([name, account]) => {
      const home = installSignInStandIn(makeHome(), { account });
      users[name] = { home, shell: await startShell(home) };
    }),
  );
});
after(async () => {
  for (const { shell, home } of Object.values(users)) {
    await shell?.stop();
    home?.remove();
  }
  await platform?.stop();
});

const driverOf = (name) => users[name].shell.driver;
const note = async (id) => ((await platform.records('annotations')) ?? []).find((a) => a.id === id);

/** The element under `selector` whose text matches `pattern`, once there is one. */
async function elementWithText(driver, selector, pattern, timeout = 20_000, why = `no ${selector} showing ${pattern}`) {
  let found = null;
  await driver.wait(
    async () =>
      (found = await driver.executeScript(
        (s, source) => [...document.querySelectorAll(s)].find((e) => new RegExp(source).test(e.textContent)) ?? null,
        selector,
        pattern.source,
      )),
    timeout,
    why,
  );
  return found;
}

/** The user's home page with their clouds, whatever was open before. */
async function goHome(driver) {
  await driver.executeScript(() => {
    if (location.pathname === '/' || location.pathname === '/index.html') return;
    window.history.pushState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await driver.wait(async () => (await driver.findElements(By.css('[data-testid="cloud-card"]'))).length > 0, 45_000, 'the home page did not show the clouds');
}

/** The demo book at page 3 in Year 9 English, with its text laid out and "photosynthesis" in the window. */
async function openPage3(driver) {
  await goHome(driver);
  await driver.executeScript((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/read/${ENGLISH}/${BOOK}?p=3`);
  await driver.wait(
    () => driver.executeScript(() => document.querySelector('[data-pagenumber="3"] .textLayer')?.textContent.includes('photosynthesis')),
    45_000,
    'page 3 did not show its text',
  );
  await scrollToText(driver, 3, 'photosynthesis');
}

/** A press on page 3 away from the card and the text. */
async function pressAway(driver) {
  const spot = await driver.executeScript(() => {
    const { left, bottom } = document.querySelector('[data-pagenumber="3"] .textLayer').getBoundingClientRect();
    return { x: Math.round(left + 20), y: Math.round(Math.min(bottom, window.innerHeight) - 30) };
  });
  await driver.actions().move(spot).click().perform();
}

/** Opens the card of a highlight drawn on the page. */
async function openCard(driver, id) {
  const box = await driver.wait(() => drawnHighlight(driver, id), 15_000, `the highlight ${id} is not drawn`);
  await clickBox(driver, box);
  await cardShown(driver);
}

/** The home bar's bell pressed: its list of notifications. */
async function openBell(driver) {
  await goHome(driver);
  await press(driver, await driver.findElement(By.css('[data-qm-home-bar] button[aria-label^="Notifications"]')));
  await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"][aria-label="Notifications"], [role="dialog"] [data-notification-row]'))).length > 0, 10_000, 'the bell did not open');
}

/** The bell's "to review" row opened, and the note's row in the review. */
async function reviewRow(driver, id) {
  await openBell(driver);
  await press(driver, await elementWithText(driver, '[data-notification-row]', /to review/, 25_000));
  return driver.wait(async () => (await driver.findElements(By.css(`[data-review-note="${id}"]`)))[0], 15_000, `the note ${id} is not among the notes to review`);
}

async function closeDialogs(driver) {
  await driver.actions().sendKeys('\uE00C').perform();
  await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0, 5_000, 'a dialog stayed open');
}

const moderationOf = async (id) => (await note(id))?.moderation?.status;

let shared;

test('a note shared with the class waits for the teacher and is hidden from a classmate', async () => {
  const sam = driverOf('sam');
  await openPage3(sam);
  await mouseSelect(sam, 3, 'photosynthesis');
  const field = await sam.findElement(By.css(`${CARD} textarea[aria-label="Note"]`));
  await field.click();
  await field.sendKeys('Light becomes sugar');
  await press(sam, await sam.findElement(By.css(`${CARD} button[aria-label="Who can see this note: Private"]`)));
  await press(sam, await elementWithText(sam, '[role="menuitemradio"]', /Cloud/, 5_000));
  await pressAway(sam);
  await cardShown(sam, false);
  await sam.wait(
    async () => (shared = ((await platform.records('annotations')) ?? []).find((a) => a.author === DEMO_STUDENT_ID && a.text === 'Light becomes sugar' && a.visibleInClouds?.includes(ENGLISH))),
    15_000,
    'the shared note was not saved',
  );
  await sam.wait(async () => (await moderationOf(shared.id)) === 'Pending', 10_000, 'the note is not waiting for review');
  // The page's notes: the note's own thread says where it stands.
  await press(sam, await sam.findElement(By.css('[data-pagenumber="3"] button[aria-label^="Notes and comments on this page"]')));
  await pressInView(sam, await sam.wait(async () => (await sam.findElements(By.css(`[data-thread-row="${shared.id}"]`)))[0], 10_000, 'the page strip does not list the note'));
  await elementWithText(sam, `[data-thread-expanded="${shared.id}"]`, /Waiting for teacher/, 10_000, 'the note is not shown waiting for the teacher');
  await sam.actions().sendKeys('\uE00C').perform();

  // Noor's own note on the page is drawn; Sam's is not.
  const noor = driverOf('noor');
  await openPage3(noor);
  await noor.wait(() => drawnHighlight(noor, TWO_CLOUD_NOTE_ID), 15_000, "Noor's own note is not drawn");
  assert.equal(await drawnHighlight(noor, shared.id), null, 'the note waiting for review is shown to a classmate');
});

test("the teacher's bell lists the note to review and the teacher sends it back with feedback", async () => {
  assert.ok(shared, 'the note was not shared');
  const tara = driverOf('tara');
  const row = await reviewRow(tara, shared.id);
  assert.match(await row.getText(), /Light becomes sugar/);
  await pressInView(tara, await row.findElement(By.xpath('.//button[normalize-space()="Send feedback"]')));
  const feedback = await row.findElement(By.css('textarea[aria-label="Feedback for the student (optional)"], input[aria-label="Feedback for the student (optional)"]'));
  await feedback.sendKeys('Say where the light comes from.', '\uE007');
  await tara.wait(async () => (await moderationOf(shared.id)) === 'Rejected', 10_000, 'the feedback was not sent');
  assert.equal((await note(shared.id)).moderation.note, 'Say where the light comes from.');
  await closeDialogs(tara);
});

test("the student's bell row opens the note sent back; once edited, the teacher approves it", async () => {
  assert.ok(shared, 'the note was not shared');
  const sam = driverOf('sam');
  await openBell(sam);
  await press(sam, await elementWithText(sam, '[data-notification-row]', /feedback/, 25_000, 'the student was not told of the feedback'));
  await sam.wait(async () => (await sam.executeScript(() => location.pathname)).startsWith(`/read/${ENGLISH}/${BOOK}`), 15_000, 'the row did not open the book');
  await elementWithText(sam, 'body', /Sent back by teacher/, 20_000).catch(async (error) => {
    const shown = await sam.executeScript((id) => {
      const box = (e) => (e ? JSON.stringify(e.getBoundingClientRect()) : null);
      return {
        address: location.href,
        card: document.querySelector('#annotation-popover')?.innerText ?? null,
        strip: document.querySelector('[data-thread-page]')?.innerText ?? null,
        window: [innerWidth, innerHeight],
        pages: [...document.querySelectorAll('[data-pagenumber]')].map((p) => `${p.dataset.pagenumber}${p.querySelector('.textLayer') ? '+text' : ''}`).join(' '),
        page3: box(document.querySelector('[data-pagenumber="3"]')),
        highlight: box(document.querySelector(`.qm-pdf-highlight[data-annotation-id="${id}"]`)),
        selection: String(getSelection()),
        focus: document.activeElement?.outerHTML.slice(0, 120),
        text: document.body.innerText.slice(0, 600),
      };
    }, shared.id);
    assert.fail(`the note ${shared.id} is not shown as sent back (${error.message}): ${JSON.stringify(shown)}`);
  });

  await closeDialogs(sam).catch(() => {});
  await openPage3(sam);
  await openCard(sam, shared.id);
  await press(sam, await sam.findElement(By.xpath('//*[@id="annotation-popover"]//button[normalize-space()="Edit"]')));
  const field = await sam.wait(async () => (await sam.findElements(By.css(`${CARD} textarea[aria-label="Note"]`)))[0], 5_000, 'Edit did not open the note field');
  await field.click();
  // To the end of the note, wherever the click left the caret.
  await sam.executeScript((e) => e.setSelectionRange(e.value.length, e.value.length), field);
  await field.sendKeys(' The sun.');
  await sam.wait(async () => (await field.getAttribute('value')) === 'Light becomes sugar The sun.', 5_000, 'the note field did not take the text');
  await pressAway(sam);
  await cardShown(sam, false);
  let saved;
  await sam
    .wait(async () => (saved = (await note(shared.id))?.text) === 'Light becomes sugar The sun.', 10_000)
    .catch(async () => {
      const puts = (await platform.requests({ server: 'api', method: 'PUT' })).map((r) => [r.path, r.status, r.details?.text ?? r.body?.text]);
      const field = await sam.executeScript(() => [document.querySelector('#annotation-popover')?.innerText, document.querySelector('#annotation-popover textarea')?.value]);
      assert.fail(`the edit was not saved: the platform holds ${JSON.stringify(saved)}; updates ${JSON.stringify(puts)}; card ${JSON.stringify(field)}`);
    });
  await sam.wait(async () => (await moderationOf(shared.id)) === 'Pending', 10_000, 'the edited note is not waiting for review again');

  const tara = driverOf('tara');
  const row = await reviewRow(tara, shared.id);
  await tara.wait(async () => /The sun\./.test(await row.getText()), 10_000, 'the review shows the note as it was');
  await pressInView(tara, await row.findElement(By.xpath('.//button[normalize-space()="Approve"]')));
  await tara.wait(async () => (await moderationOf(shared.id)) === 'Approved', 10_000, 'the note was not approved');
  await closeDialogs(tara);
});

test('the classmate sees the approved note and comments on it, and the student is told', async () => {
  assert.ok(shared, 'the note was not shared');
  const noor = driverOf('noor');
  await openPage3(noor);
  await noor.wait(() => drawnHighlight(noor, shared.id), 15_000, 'the approved note is not drawn for the classmate');
  // Comments are written in the page's thread strip.
  await press(noor, await noor.findElement(By.css('[data-pagenumber="3"] button[aria-label^="Notes and comments on this page"]')));
  await pressInView(noor, await noor.wait(async () => (await noor.findElements(By.css(`[data-thread-row="${shared.id}"]`)))[0], 10_000, 'the page strip does not list the note'));
  const composer = await noor.wait(async () => (await noor.findElements(By.css(`[data-thread-expanded="${shared.id}"] textarea[aria-label="Write a comment"]`)))[0], 5_000, 'the thread shows no comment box');
  await composer.click();
  await composer.sendKeys('Nice one', '\uE007');
  await noor.wait(
    async () => ((await platform.records('comments')) ?? []).some((c) => c.subjectId === shared.id && c.text === 'Nice one'),
    10_000,
    'the comment was not stored',
  );

  const sam = driverOf('sam');
  await openBell(sam);
  await elementWithText(sam, '[data-notification-row]', /Noor Haddad commented on your note/, 25_000, 'the student was not told of the comment');
  await closeDialogs(sam);
});
