// The page half of the note-cleaner benchmark: builds a 200 KB note of the older editor and
// times the note cleaner and DOMPurify's defaults on it in the page's own document.
import createDOMPurify from 'dompurify';
import { sanitizeAnnotationHtml } from '../../libs/annotations/src/sanitize';

/** One block of an older note: styled text, an emoticon, a picture, links, a table, frames, a script. */
function block(i: number): string {
  return [
    `<p style="font-family: Arial, sans-serif; font-size: 14px; line-height: 1.6; color: #333333; position: absolute; top: ${i}px">`,
    `Paragraph ${i}: <strong style="color: rgb(239, 68, 68)">rivers</strong> carry <em>water</em> to the <u>sea</u>`,
    `<span class="fr-emoticon fr-deletable fr-emoticon-img" style="background: url(https://cdnjs.cloudflare.com/ajax/libs/emojione/2.0.1/assets/svg/1f600.svg);">&nbsp;</span>`,
    ` and <a href="https://example.org/${i}" target="_self" onclick="steal()">more</a>, <a href="javascript:alert(${i})">trap</a>.</p>`,
    `<img src="https://example.org/p${i}.png" alt="figure ${i}" width="120" height="80" onerror="steal()" data-track="${i}">`,
    `<table style="border-collapse: collapse; width: 100%"><tbody><tr><td style="border: 1px solid #ccc; padding: 4px; z-index: 9">a${i}</td>`,
    `<td colspan="2" style="background-color: #fde68a">b${i}</td></tr></tbody></table>`,
    `<iframe src="https://www.youtube.com/embed/abcdefghijk" width="560" height="315" frameborder="0" allowfullscreen></iframe>`,
    `<iframe src="https://tracker.example.net/${i}"></iframe><script>steal(${i})</script><style>body{display:none}</style>`,
    `<ul class="qm-fixed qm-inset-0 qm-list-[disc]"><li>one</li><li style="margin-left: 20px">two</li></ul>`,
  ].join('');
}

let note = '';
for (let i = 0; note.length < 200 * 1024; i += 1) note += block(i);

function time(clean: (html: string) => string, label: string, rounds: number) {
  const times: number[] = [];
  let out = '';
  for (let round = 0; round < rounds; round += 1) {
    // Each round's note differs by a word, so no answer comes from a cache.
    const input = `${note}<p>round ${round} ${label}</p>`;
    const started = performance.now();
    out = clean(input);
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], worst: times[times.length - 1], keptKiB: out.length / 1024 };
}

function run(rounds: number) {
  const defaults = createDOMPurify(window);
  // A first pass of each warms the engine.
  sanitizeAnnotationHtml(`${note}<p>warm</p>`);
  defaults.sanitize(`${note}<p>warm</p>`);
  const ours = time((html) => sanitizeAnnotationHtml(html), 'ours', rounds);
  const floor = time((html) => defaults.sanitize(html), 'defaults', rounds);
  const again = `${note}<p>again</p>`;
  sanitizeAnnotationHtml(again);
  const started = performance.now();
  for (let i = 0; i < 1000; i += 1) sanitizeAnnotationHtml(again);
  return { noteKiB: note.length / 1024, ours, floor, cachedUs: (performance.now() - started) };
}

(window as unknown as { __noteSanitizerBench: typeof run }).__noteSanitizerBench = run;
