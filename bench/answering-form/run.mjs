// Typing into a long attempt: 300 text questions, the student typing into the 150th. Measures, in
// the web client in Chromium, the time from each key press to the next frame painted after it,
// beside the same key presses in a plain text input alone on an empty page in the same browser.
//
//   node --import tsx bench/answering-form/run.mjs [keys]
//
// A program, not a test: it prints its measurements and fails only when the form never shows.
import { tsImport } from 'tsx/esm/api';
import { createServer } from 'vite';
import { launchChromium } from '../support/viewer-pages.mjs';

const QUESTIONS = 300;
const TYPED_INTO = 150;
/** Between two keys: a quick typist's pace, short of the autosave's wait so no save runs meanwhile. */
const KEY_GAP_MS = 80;
const PORT = 5302;

const keys = Number(process.argv[2] ?? 120);
if (!Number.isInteger(keys) || keys < 10) {
  console.error('usage: node --import tsx bench/answering-form/run.mjs [keys]   (keys: a whole number, at least 10)');
  process.exit(2);
}

const { startPlatform } = await tsImport('../../tests/platform/src/platform.ts', import.meta.url);
const { DEMO_STUDENT_ID } = await tsImport('../../tests/platform/src/seed/demo-school.ts', import.meta.url);

const ASSESSMENT_ID = '7e0000000000000000000001';
const ATTEMPT_ID = '7e0000000000000000000002';
const TIME = '2024-04-01T08:00:00.000Z';

function seedLongAttempt(store) {
  const content = Array.from({ length: QUESTIONS }, (_, i) => ({
    id: `q${i + 1}`,
    type: 'TextField',
    extraAttributes: { labelHtml: `<p>Question ${i + 1}: name one thing you checked today.</p>`, required: true },
    passMark: 1,
    maxMarks: 1,
    gradeContribution: 1,
  }));
  store.write('assessments', { id: ASSESSMENT_ID, created: TIME, updated: TIME, deleted: false, name: 'Long Check', lifecycleStatus: 'published', content, year: 2024 });
  const attempt = store.assessments.materialise(store.get('assessments', ASSESSMENT_ID), {
    id: ATTEMPT_ID,
    userId: DEMO_STUDENT_ID,
    studentUserId: DEMO_STUDENT_ID,
    created: Date.parse(TIME),
    answers: content.slice(0, 100).map((question) => ({ id: `a-${question.id}`, contentId: question.id, type: 'TextField', answer: 'Checked the fridge' })),
  });
  store.write('attempts', attempt);
}

/** Listens in the page: each key press's time to the end of the frame painted after it. */
function measureKeys() {
  window.__keyToPaint = [];
  document.addEventListener(
    'keydown',
    (event) => {
      const pressed = event.timeStamp;
      // The frame's callbacks run before it is painted; a task queued from them runs after.
      requestAnimationFrame(() => setTimeout(() => window.__keyToPaint.push(performance.now() - pressed), 0));
    },
    true,
  );
}

async function typeAndMeasure(page, field) {
  await page.evaluate(measureKeys);
  await field.click();
  const text = 'the walk-in cool room at 4 degrees ';
  for (let i = 0; i < keys; i++) {
    await page.keyboard.press(text[i % text.length] === ' ' ? 'Space' : text[i % text.length]);
    await page.waitForTimeout(KEY_GAP_MS);
  }
  await page.waitForTimeout(200);
  return page.evaluate(() => window.__keyToPaint);
}

const summary = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), worst: sorted.at(-1) };
};
const ms = (value) => `${value.toFixed(1)} ms`;

const origin = `http://localhost:${PORT}`;
const platform = await startPlatform({ browserOrigins: [origin] });
process.env.QM_API_ORIGIN = platform.urls.api;
process.env.QM_AUTHORITY = platform.urls.authority;
const vite = await createServer({
  configFile: new URL('../../apps/reader-wrapper/vite.config.ts', import.meta.url).pathname,
  logLevel: 'warn',
  server: { host: '127.0.0.1', port: PORT, strictPort: true },
});
await vite.listen();
const browser = await launchChromium();

let failed = false;
try {
  seedLongAttempt(platform.store());
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  await page.goto(`${origin}/`);
  await page.waitForURL((url) => url.origin === platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', 'sam.student@demo-school.test');
  await page.fill('input[name=password]', 'student-pass');
  await page.click('button[type=submit]');
  await page.waitForSelector('[data-testid="cloud-card"]', { timeout: 45_000 });

  await page.goto(`${origin}/attempt/${ATTEMPT_ID}`);
  await page.waitForSelector('[data-testid="assessment-form"][data-form-phase="ready"]', { timeout: 60_000 });
  const field = page.locator(`[data-question-id="q${TYPED_INTO}"] input`);
  await field.scrollIntoViewIfNeeded();
  const form = summary(await typeAndMeasure(page, field));
  const saves = platform.log.requests({ server: 'api', method: 'PATCH', path: `/api/ab/wc/attempt/${ATTEMPT_ID}` }).length;

  const plain = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  await plain.setContent('<!doctype html><input style="font: 16px sans-serif; width: 40em">');
  const alone = summary(await typeAndMeasure(plain, plain.locator('input')));

  console.log(`${keys} keys, ${KEY_GAP_MS} ms apart, in question ${TYPED_INTO} of ${QUESTIONS} (${saves} saves while typing)`);
  console.log(`  the answering form: median ${ms(form.median)}, 95th percentile ${ms(form.p95)}, worst ${ms(form.worst)}`);
  console.log(`  a plain input alone: median ${ms(alone.median)}, 95th percentile ${ms(alone.p95)}, worst ${ms(alone.worst)}`);
  console.log(`  median over the plain input: ${(form.median / alone.median).toFixed(2)}×`);
} catch (error) {
  failed = true;
  console.error(error);
} finally {
  await browser.close();
  await vite.close();
  await platform.stop();
}
process.exit(failed ? 1 : 0);
