// Sums the JUnit reports of every suite. Arguments: the results folder, then the names of suites
// that failed without writing a report (each counts as one failure).
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, ...unreported] = process.argv.slice(2);

function countCases(xml) {
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  const cases = xml.split(/<testcase\b/).slice(1);
  for (const body of cases) {
    // A test case ends at its own closing tag or at the self-closing form.
    const end = body.search(/<\/testcase>|^[^>]*\/>/);
    const own = end >= 0 ? body.slice(0, end + 12) : body;
    if (/<(failure|error)\b/.test(own)) failed += 1;
    else if (/<skipped\b/.test(own) || /status="(notrun|disabled|skipped)"/.test(own.split('>')[0])) skipped += 1;
    else passed += 1;
  }
  return { passed, failed, skipped };
}

let total = { passed: 0, failed: 0, skipped: 0 };
for (const file of readdirSync(folder).filter((f) => f.endsWith('.xml')).sort()) {
  const counts = countCases(readFileSync(join(folder, file), 'utf8'));
  console.log(`${file.replace(/\.xml$/, '')}: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`);
  for (const key of Object.keys(total)) total[key] += counts[key];
}
for (const name of unreported) {
  console.log(`${name}: failed without a report`);
  total.failed += 1;
}
const tail = total.skipped ? `, ${total.skipped} skipped` : '';
console.log(`${total.passed} passed, ${total.failed} failed${tail}`);
process.exit(total.failed > 0 || total.passed === 0 ? 1 : 0);
