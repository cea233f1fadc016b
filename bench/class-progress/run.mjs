// The teacher's class progress of a large class: 30 students and 20 assessments, every request of
// the assessment service delayed by 40 ms. Measures, in the web client in Chromium, the time from
// choosing "Class progress" to the table, beside the floor of its 600 attempt searches made six at
// a time: 600 × 40 ms / 6.
//
//   node bench/class-progress/run.mjs [runs]
//
// A program, not a test: it prints its measurements and fails only when the table never shows.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { tsImport } from 'tsx/esm/api';
import { createServer } from 'vite';

const STUDENTS = 30;
const ASSESSMENTS = 20;
const DELAY_MS = 40;
const OPEN_REQUESTS = 6;
const TABLE_TIMEOUT_MS = 60_000;
const PORT = 5301;

const runs = Number(process.argv[2] ?? 5);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/class-progress/run.mjs [runs]   (runs: a whole number, at least 1)');
  process.exit(2);
}

const { startPlatform } = await tsImport('../../tests/platform/src/platform.ts', import.meta.url);
const { DEMO_INSTITUTION_ID, DEMO_TEACHER_ID } = await tsImport('../../tests/platform/src/seed/demo-school.ts', import.meta.url);

const hex = (prefix, n) => `${prefix}${n.toString(16).padStart(24 - prefix.length, '0')}`;
const CLOUD_ID = hex('7b', 1);
const TIME = '2024-04-01T08:00:00.000Z';

/** A class of STUDENTS students with ASSESSMENTS assessments, and an attempt in most cells. */
function seedLargeClass(store) {
  const students = Array.from({ length: STUDENTS }, (_, i) => hex('7a', i + 1));
  students.forEach((id, i) =>
    store.write('users', {
      id,
      created: TIME,
      updated: TIME,
      deleted: false,
      email: `student${i + 1}@demo-school.test`,
      role: 'Student',
      firstName: `Student`,
      lastName: `${i + 1}`,
      institution: DEMO_INSTITUTION_ID,
    }),
  );
  const assessments = Array.from({ length: ASSESSMENTS }, (_, i) => hex('7c', i + 1));
  assessments.forEach((id, i) =>
    store.write('assessments', {
      id,
      created: TIME,
      updated: TIME,
      deleted: false,
      name: `Task ${i + 1}`,
      lifecycleStatus: 'published',
      passMark: 1,
      content: [{ id: `${id}-q`, type: 'TextField', extraAttributes: {}, passMark: 1, maxMarks: 1, gradeContribution: 1 }],
      year: 2024,
    }),
  );
  let serial = 0;
  assessments.forEach((assessmentId, a) =>
    students.forEach((userId, s) => {
      const kind = (a + s) % 4;
      if (kind === 3) return;
      const assessment = store.get('assessments', assessmentId);
      const state =
        kind === 0 ? {} : kind === 1 ? { submitted: true, submittedAt: Date.parse(TIME) } : { submitted: true, isMarkingComplete: true, answers: [{ contentId: `${assessmentId}-q`, marks: 1 }] };
      const attempt = store.assessments.materialise(assessment, { id: hex('7d', ++serial), userId, studentUserId: userId, created: Date.parse(TIME) + serial, ...state });
      store.write('attempts', store.assessments.withGrade(attempt));
    }),
  );
  store.write('clouds', {
    id: CLOUD_ID,
    created: TIME,
    updated: TIME,
    deleted: false,
    name: 'Large Class',
    institution: DEMO_INSTITUTION_ID,
    type: 'Class',
    members: [DEMO_TEACHER_ID, ...students],
    admins: [DEMO_TEACHER_ID],
    books: [],
    resources: assessments.map((id) => ({ id, type: 'VETAssessment' })),
    addBookAdminOnly: true,
    persistent: true,
    customBookSortOrder: false,
  });
}

const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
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
const browser = await chromium.launch({ executablePath: chromiumPath, args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });

const card = `[data-testid="cloud-card"][data-cloud-id="${CLOUD_ID}"]`;
let failed = false;
try {
  seedLargeClass(platform.store());
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(`${origin}/`);
  await page.waitForURL((url) => url.origin === platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', 'tara.teacher@demo-school.test');
  await page.fill('input[name=password]', 'teacher-pass');
  await page.click('button[type=submit]');
  await page.waitForSelector(card, { timeout: 45_000 });
  // Only the assessment service is slowed: the sign-in and the home page's loads are not measured.
  for (const path of ['/api/ab/wc/*', '/api/qm/v14/assessment_group/*']) {
    platform.faults.add({ server: 'api', path, action: { kind: 'delay', ms: DELAY_MS } });
  }

  const times = [];
  for (let run = 0; run < runs; run++) {
    // A fresh page each run, so that no cached progress shows before the load ends.
    await page.reload();
    await page.waitForSelector(`${card} [role="radiogroup"][aria-label="Cloud view"]`, { timeout: 45_000 });
    platform.log.clear();
    const elapsed = await page.evaluate(
      ({ card, timeout }) =>
        new Promise((resolve, reject) => {
          const root = document.querySelector(card);
          const button = [...root.querySelectorAll('[role="radiogroup"][aria-label="Cloud view"] button')].find((b) => b.textContent === 'Class progress');
          const timer = setTimeout(() => reject(new Error('the table never showed')), timeout);
          const start = performance.now();
          const observer = new MutationObserver(() => {
            if (root.querySelector('[data-testid="class-progress"] table tbody tr')) {
              clearTimeout(timer);
              observer.disconnect();
              resolve(performance.now() - start);
            }
          });
          observer.observe(root, { childList: true, subtree: true });
          button.click();
        }),
      { card, timeout: TABLE_TIMEOUT_MS },
    );
    const cells = await page.locator(`${card} [data-testid="class-progress"] tbody td button`).count();
    if (cells !== STUDENTS * ASSESSMENTS) throw new Error(`the table shows ${cells} cells`);
    const searches = platform.log.requests({ server: 'api', method: 'GET', path: '/api/ab/wc/attempt/search' }).length;
    times.push(elapsed);
    console.log(`run ${run + 1}: ${Math.round(elapsed)} ms to the table (${searches} attempt searches)`);
  }
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const floor = (STUDENTS * ASSESSMENTS * DELAY_MS) / OPEN_REQUESTS;
  console.log('');
  console.log(`class progress, ${STUDENTS} students × ${ASSESSMENTS} assessments, ${DELAY_MS} ms per request`);
  console.log(`  time to the table: median ${Math.round(median)} ms, best ${Math.round(sorted[0])} ms, worst ${Math.round(sorted.at(-1))} ms (${runs} runs)`);
  console.log(`  floor of the attempt searches alone: ${STUDENTS * ASSESSMENTS} × ${DELAY_MS} ms / ${OPEN_REQUESTS} = ${floor} ms`);
  console.log(`  median over the floor: ${(median / floor).toFixed(2)}×`);
} catch (error) {
  failed = true;
  console.error(error);
} finally {
  await browser.close();
  await vite.close();
  await platform.stop();
}
process.exit(failed ? 1 : 0);
