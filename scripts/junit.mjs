// JUnit reports for the checks that are not test runners themselves (type check, linters), so that
// `scripts/summarize-junit.mjs` counts each package's result as one test case.
import { availableParallelism } from 'node:os';
import { writeFileSync } from 'node:fs';

const escapeXml = (text) =>
  text.replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c]);

/**
 * Writes `cases` ({ name, seconds, failure }; a case fails when `failure` holds its text) as the
 * test suite `suite` into `file`.
 */
export function writeJunit(file, suite, cases) {
  const failures = cases.filter((c) => c.failure !== undefined).length;
  const body = cases.map(
    (c) =>
      `  <testcase classname="${escapeXml(suite)}" name="${escapeXml(c.name)}" time="${c.seconds ?? 0}">` +
      (c.failure === undefined ? '' : `<failure message="${escapeXml(suite)} found problems">${escapeXml(c.failure)}</failure>`) +
      '</testcase>',
  );
  writeFileSync(
    file,
    `<?xml version="1.0" encoding="UTF-8"?>\n<testsuites>\n <testsuite name="${escapeXml(suite)}" tests="${cases.length}" failures="${failures}">\n${body.join('\n')}\n </testsuite>\n</testsuites>\n`,
  );
}

/** Runs `work` over `items`, a few at a time, keeping the order of `items` in the answer. */
export async function inParallel(items, work, limit = Math.max(1, Math.min(4, availableParallelism() - 1))) {
  const results = new Array(items.length);
  let next = 0;
  const workers = Array.from({ length: Math.min(limit, items.length) }, async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await work(items[index]);
    }
  });
  await Promise.all(workers);
  return results;
}

/** Prints one line per case, and the failure text of each failed one. */
export function report(cases) {
  for (const c of cases) {
    console.log(`${c.failure === undefined ? 'ok    ' : 'FAILED'} ${c.name}${c.seconds === undefined ? '' : ` (${c.seconds.toFixed(1)} s)`}`);
    if (c.failure !== undefined) console.log(c.failure);
  }
}
