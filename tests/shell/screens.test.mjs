// The screen suite: the real program at each window width of screen-table.mjs, each screen
// brought up by its setup, checked in the page (nothing of a bar or dialog outside the window or
// cut off, no sideways scrolling, the interface's text in its own fonts, loaded) and captured into
// build/screens/, where the capture is held against its reviewed baseline in tests/shell/screens/.
//
// "make update-screens" replaces the baselines with new captures after a deliberate change; look
// at them (and at build/screens/diff/) before committing them.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startShell } from './harness.mjs';
import { FIXED_PORTS, startPlatformProcess } from './support/platform.mjs';
import { setWindowWidth } from './support/reader.mjs';
import { BOOK_TEXT, BRAND_FAMILIES, SCREEN_SCROLLERS, screenFindings } from './support/screen-checks.mjs';
import { compareWithBaseline, holdStill, restPointer, stableShot, waitForSettled, writeCapture } from './support/screens.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { importTypeScript } from './support/typescript.mjs';
import { HEIGHTS, SCREENS, teacherNews, WIDTHS } from './screen-table.mjs';

/** The demo teacher's account, which the stand-in browser signs in instead of the student. */
const { demoSchool } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const TEACHER = demoSchool('').accounts.find((account) => account.role === 'Teacher');

const signedInAs = (account) => installSignInStandIn(makeHome({ captureOutput: true }), { account });

/** The platform's update endpoint, on the port the development build checks. */
const UPDATE_PORT = 4330;

/**
 * The kinds of program a screen runs in: its home, and what the platform offers while it runs
 * (`before` is called before the program starts, `after` once it has stopped).
 */
const SESSIONS = {
  // Every home's system browser only records the sign-in page, so the program stays signed out.
  'signed-out': { home: makeHome },
  'signed-in': { home: () => installSignInStandIn(makeHome({ captureOutput: true })) },
  teacher: { home: () => signedInAs(TEACHER) },
  // The demo teacher, over a school where a student's note waits for review; the school is
  // seeded afresh once the program has stopped.
  'teacher-review': {
    home: () => signedInAs(TEACHER),
    before: (p) => p.reset('selection'),
    after: (p) => p.reset(),
  },
  // The demo teacher with two students' notes waiting for review in Year 9 English and news in
  // the bell.
  'teacher-notes': {
    home: () => signedInAs(TEACHER),
    before: async (p) => {
      await p.reset('notes');
      await p.notify(TEACHER.id, teacherNews());
    },
    after: (p) => p.reset(),
  },
  // The demo student, with the selection practice books in Year 9 English.
  selection: {
    home: () => installSignInStandIn(makeHome({ captureOutput: true })),
    before: (p) => p.reset('selection'),
    after: (p) => p.reset(),
  },
  // The demo student's first visit: the tours' offer is not answered yet.
  'first-visit': {
    home: () => installSignInStandIn(makeHome({ captureOutput: true })),
    before: (p) => p.reset('first-visit'),
    after: (p) => p.reset(),
  },
  // The EPUB test books join Year 9 English while it runs.
  'epub-books': {
    home: () => installSignInStandIn(makeHome({ captureOutput: true })),
    before: (p) => p.reset('epub-books'),
    after: (p) => p.reset(),
  },
  // The demo student, with drawings, a text box, a picture, clips and notes on page 2 of the demo PDF.
  'page-items': {
    home: () => installSignInStandIn(makeHome({ captureOutput: true })),
    before: (p) => p.reset('page-items'),
    after: (p) => p.reset(),
  },
  // The demo student, whose reading state of the demo PDF is of the version that allows drawing.
  drawing: {
    home: () => installSignInStandIn(makeHome({ captureOutput: true })),
    before: (p) => p.reset('drawing'),
    after: (p) => p.reset(),
  },
  // The demo teacher, whose reading state of the demo PDF allows drawing and adding resources.
  'drawing-teacher': {
    home: () => signedInAs(TEACHER),
    before: (p) => p.reset('drawing'),
    after: (p) => p.reset(),
  },
  // A newer version waits on the update endpoint; the program offers it 10 s after it starts.
  'update-offered': {
    home: makeHome,
    before: (p) => p.publishRelease({ version: '6.2.0', notes: 'Faster books.\nA clearer update dialog.', route: 'packages/signed' }),
    after: (p) => p.clearReleases(),
  },
};

let platform;
const running = new Map();

async function stopSession(kind) {
  const { home, shell } = running.get(kind);
  running.delete(kind);
  await shell.stop();
  home.remove();
  await SESSIONS[kind].after?.(platform);
}

/**
 * The program of a session kind, started on first use and kept for the screens that follow; one
 * program at a time, since two would compete for the focus.
 */
async function session(kind) {
  for (const other of [...running.keys()]) if (other !== kind) await stopSession(other);
  if (!running.has(kind)) {
    await SESSIONS[kind].before?.(platform);
    const home = SESSIONS[kind].home();
    running.set(kind, { home, shell: await startShell(home) });
  }
  return running.get(kind).shell;
}

/** Whether the program behind a driver still answers. */
async function alive(driver) {
  try {
    await driver.executeScript(() => 1);
    return true;
  } catch {
    return false;
  }
}

before(async () => {
  platform = await startPlatformProcess({ ports: { ...FIXED_PORTS, updates: UPDATE_PORT } });
});
after(async () => {
  for (const kind of [...running.keys()]) await stopSession(kind);
  await platform?.stop();
});

for (const entry of SCREENS) {
  for (const width of entry.widths ?? WIDTHS) {
    test(`${entry.name} at ${width} px`, async () => {
      const { driver } = await session(entry.session);
      const screen = { driver, width, height: HEIGHTS[width] };
      await setWindowWidth(driver, width, HEIGHTS[width]);
      await holdStill(driver);
      let failure;
      try {
        await entry.setup(screen);
        await holdStill(driver);
        await restPointer(driver);
        await waitForSettled(driver);

        const findings = await driver.executeScript(screenFindings, {
          areas: entry.areas ?? [],
          scrollers: SCREEN_SCROLLERS,
          skipText: BOOK_TEXT,
          families: BRAND_FAMILIES,
        });
        // With the pointer at rest nothing calls for a tooltip: one on the screen stayed behind.
        const tooltips = await driver.executeScript(() => [...document.querySelectorAll('[role="tooltip"]')].map((tip) => tip.textContent));
        for (const tip of tooltips) findings.push(`the tooltip "${tip}" stayed on the screen`);
        findings.push(...((await entry.check?.(screen)) ?? []));
        const name = `${entry.name}-${width}`;
        const png = await stableShot(driver);
        writeCapture(name, png);
        // A screen that fails its checks never becomes a baseline, not even while updating.
        assert.deepEqual(findings, [], `${entry.name} at ${width} px:\n${findings.join('\n')}`);
        const difference = compareWithBaseline(name, png);
        assert.equal(difference, null, difference ?? '');
      } catch (error) {
        failure = error;
      }
      // The next screen starts from where this one leaves the program, so leave it even after a
      // failure; what failed first is what the test reports.
      try {
        await entry.leave?.(screen);
      } catch (error) {
        failure ??= error;
      }
      // A program that went away fails its screen, and the next screen starts a new one instead
      // of failing for want of it.
      if (failure && !(await alive(driver))) await stopSession(entry.session).catch(() => running.delete(entry.session));
      if (failure) throw failure;
    });
  }
}
