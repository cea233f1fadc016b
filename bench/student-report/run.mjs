// The student report's PDF of a long assessment: 120 questions, three attempts, ten pictures.
// Measures the time to the finished file and the peak memory of the process that made it, beside
// the same PDF writer printing the same words as plain text runs (no question frames, grade lines
// or pictures), paginated both as the report is (measured once, packed into pages) and as the
// writer does by default; each in a fresh Node process of its own, one after the other.
//
//   TSX_TSCONFIG_PATH=tsconfig.base.json node --import tsx --import ./bench/student-report/ignore-css.mjs bench/student-report/run.mjs [runs]
//
// A program, not a test: it prints its measurements and has no pass or fail.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const QUESTIONS = 120;
const ATTEMPTS = 3;
const PICTURES = 10;
const here = fileURLToPath(import.meta.url);
const CSS_HOOK = new URL('./ignore-css.mjs', import.meta.url).href;

async function oneRun(kind) {
  const { JSDOM } = await import('jsdom');
  const { buildWorkstationPng } = await import('../../tests/platform/src/fixtures/png.ts');
  const { nodeFontFiles } = await import('../../assessment-components/src/report/pdf/nodeFontFiles.ts');
  const { window } = new JSDOM('');
  const png = buildWorkstationPng();

  const content = Array.from({ length: QUESTIONS }, (_, i) =>
    i % 12 === 11
      ? { id: `q${i}`, type: 'FileUpload', extraAttributes: { labelHtml: `<p>Question ${i + 1}: upload a photo of your bench.</p>` }, passMark: 1, maxMarks: 1 }
      : {
          id: `q${i}`,
          type: 'TextAreaField',
          extraAttributes: { labelHtml: `<p>Question ${i + 1}: describe one safe way to work in the kitchen and why it matters.</p>`, criteria: [{ id: `c${i}`, criteria: 'Names a safe practice', marks: 1 }] },
          passMark: 1,
          maxMarks: 1,
        },
  );
  const pictureIds = Array.from({ length: PICTURES }, (_, n) => `u${n}`);
  const docs = pictureIds.map((id) => ({ id, mimeType: 'image/png', origFileName: `${id}.png`, presignedURL: `https://content.test/${id}.png` }));
  const attempts = Array.from({ length: ATTEMPTS }, (_, a) => ({
    id: `a${a}`,
    created: `2024-03-0${a + 1}T09:00:00Z`,
    submitted: true,
    submittedAt: `2024-03-0${a + 1}T10:00:00Z`,
    isMarkingComplete: true,
    notes: '<p>Keep going: more detail next time.</p>',
    uploadDocs: docs,
    answers: content.map((question, i) => ({
      contentId: question.id,
      answer: question.type === 'FileUpload' ? [pictureIds[i % PICTURES]] : `<p>Attempt ${a + 1}: I wipe the bench, wash my hands and keep raw food away from cooked food, because germs spread.</p>`,
      // Nobody passes, so every attempt of every question is printed.
      marks: 0,
      criterionResults: [{ criterionId: `c${i}`, marks: 0 }],
      notes: '<p>Say why it matters in your own words.</p>',
    })),
  }));

  const started = performance.now();
  let bytes;
  if (kind === 'report') {
    const { generateStudentReportPDF } = await import('../../assessment-components/src/report/pdf/generate.tsx');
    const file = await generateStudentReportPDF({ firstname: 'Sam', lastname: 'Student' }, attempts, content, 1, 'Long Review', 'LR-1', undefined, 'Demo Training College', {
      fontFiles: nodeFontFiles,
      window,
      fetch: async () => new Response(png, { headers: { 'Content-Type': 'image/png' } }),
    });
    bytes = (await file.arrayBuffer()).byteLength;
  } else {
    const React = await import('react');
    // The writer exactly as the report package has it.
    const writer = createRequire(new URL('../../assessment-components/package.json', import.meta.url)).resolve('@react-pdf/renderer');
    const { Document, Font, Page, Text, pdf } = await import(pathToFileURL(writer).href);
    const { registerPdfFonts, PDF_FONT_FAMILY } = await import('../../assessment-components/src/report/pdf/fonts.ts');
    registerPdfFonts(Font, nodeFontFiles);
    const strip = (html) => html.replace(/<[^>]*>/g, '');
    const lines = [];
    for (const question of content) {
      lines.push(strip(question.extraAttributes.labelHtml));
      for (const attempt of attempts) {
        const answer = attempt.answers.find((entry) => entry.contentId === question.id);
        lines.push(typeof answer.answer === 'string' ? strip(answer.answer) : answer.answer.join(', '), '0 / 1 ✗ Not Yet Satisfactory', strip(answer.notes));
      }
    }
    const h = React.createElement;
    // "plain-once" paginates as the report does: the content measured once and packed into pages.
    const page = { size: 'LETTER', style: { fontFamily: PDF_FONT_FAMILY, fontSize: 11, padding: 60 }, experimentalPagination: kind === 'plain-once' };
    const doc = h(Document, null, h(Page, page, lines.map((line, i) => h(Text, { key: i }, line))));
    bytes = (await (await pdf(doc).toBlob()).arrayBuffer()).byteLength;
  }
  const ms = performance.now() - started;
  process.stdout.write(JSON.stringify({ kind, ms: Math.round(ms), bytes, maxRssMiB: Math.round(process.resourceUsage().maxRSS / 1024) }) + '\n');
}

if (process.argv[2] === '--one') {
  await oneRun(process.argv[3]);
} else {
  const runs = Number(process.argv[2] ?? 3);
  const KINDS = ['report', 'plain-once', 'plain'];
  const results = Object.fromEntries(KINDS.map((kind) => [kind, []]));
  for (let run = 0; run < runs; run++) {
    for (const kind of KINDS) {
      const out = execFileSync(process.execPath, ['--import', 'tsx', '--import', CSS_HOOK, here, '--one', kind], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, TSX_TSCONFIG_PATH: 'tsconfig.base.json' } });
      results[kind].push(JSON.parse(out.trim().split('\n').pop()));
    }
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`${QUESTIONS} questions × ${ATTEMPTS} attempts, ${PICTURES} pictures; ${runs} runs each, medians:`);
  const LABELS = { report: 'student report PDF                        ', 'plain-once': 'same words as plain Text, measured once   ', plain: "same words as plain Text, writer's default" };
  for (const kind of KINDS) {
    const list = results[kind];
    console.log(
      `  ${LABELS[kind]}  ${median(list.map((r) => r.ms))} ms  peak RSS ${median(list.map((r) => r.maxRssMiB))} MiB  ${Math.round(median(list.map((r) => r.bytes)) / 1024)} KiB`,
    );
  }
}
