// A PDF book with 5,000 highlights and 20,000 comments, as the reader's notes handle it, each beside
// a floor in the same run:
//   1. building the book's threads once per change of the lists (comments grouped by annotation
//      once, the pages' annotations indexed once), against filtering the whole comment list for
//      each annotation;
//   2. opening a page's strip (that page's highlights and items as threads), with the comment
//      groups held and after a comment arrived (grouped again first), against the same
//      per-annotation comment filter over that page's annotations;
//   3. the notebook's search per keystroke (every word of the query, the Mine / Shared counts and
//      the list filter), against a plain lower-case substring filter over the same texts.
//
//   node bench/notes-threads/run.mjs [rounds]
//
// A program, not a test: it prints its measurements.
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';
import { keystrokesOf, loadWebPackagesInNode, perKeystroke } from '../support/node-bench.mjs';

await loadWebPackagesInNode();

const rounds = Number(process.argv[2] ?? 10);
if (!Number.isInteger(rounds) || rounds < 1) {
  console.error('usage: node bench/notes-threads/run.mjs [rounds]   (rounds: a whole number, at least 1)');
  process.exit(2);
}

const { bookThreads, groupComments, pageItems } = await importTypeScript('libs/new-reader/src/notes/threads.ts');
const { notebookEntries, notebookView, searchText, authorName } = await importTypeScript('libs/new-reader/src/notes/notebookEntries.ts');

// A fixed seed, so that every run measures the same book.
let seed = 0x2545f491;
const random = () => {
  seed ^= seed << 13;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  return (seed >>> 0) / 2 ** 32;
};
const pick = (list) => list[Math.floor(random() * list.length)];

const PAGES = 400;
const HIGHLIGHTS = 5000;
const ITEMS = 400;
const COMMENTS = 20000;
const VOCABULARY = (
  'photosynthesis chlorophyll light energy water cycle evaporation condensation river delta erosion volcano ' +
  'tectonic plate empire trade route harbour poem stanza metaphor rhythm fraction decimal ratio triangle ' +
  'oxygen carbon dioxide root leaf stem cell nucleus membrane migration climate rainfall desert forest'
).split(' ');
const words = (n) => Array.from({ length: n }, () => pick(VOCABULARY)).join(' ');

const people = Object.fromEntries(
  Array.from({ length: 30 }, (_, i) => [`user-${i}`, { firstName: ['Sam', 'Noor', 'Tara', 'Ali', 'Mia'][i % 5], lastName: `Reader ${i}` }]),
);
const userIds = Object.keys(people);
const me = userIds[0];
const stamp = () => new Date(Date.UTC(2026, 8, 1) + Math.floor(random() * 90 * 86400e3)).toISOString();

const highlights = Array.from({ length: HIGHLIGHTS }, (_, i) => {
  const y = Math.floor(random() * 1000);
  return {
    id: `hl-${i}`,
    type: 'Text',
    author: pick(userIds),
    created: stamp(),
    selectedText: words(6),
    text: random() < 0.4 ? words(12) : '',
    location: { pageNumber: 1 + Math.floor(random() * PAGES) },
    data: { rects: [{ x: 60, y, width: 400, height: 18 }, { x: 60, y: y + 20, width: 220, height: 18 }] },
  };
});
const items = Array.from({ length: ITEMS }, (_, i) => ({
  id: `item-${i}`,
  type: pick(['Path', 'Rectangle', 'OverlayText', 'HTML']),
  author: pick(userIds),
  created: stamp(),
  text: random() < 0.3 ? words(8) : '',
  location: { pageNumber: 1 + Math.floor(random() * PAGES) },
  data: { rect: { x: 40, y: Math.floor(random() * 700), width: 120, height: 80 }, text: '<p>' + words(5) + '</p>' },
}));
const annotations = [...highlights, ...items];
const subjects = annotations.map((a) => a.id);
const comments = Array.from({ length: COMMENTS }, (_, i) => ({
  id: `c-${i}`,
  subjectId: pick(subjects),
  subjectType: 'Annotation',
  deleted: random() < 0.02,
  created: stamp(),
  author: pick(userIds),
  text: words(10),
}));

const byCreated = (a, b) => (a.created < b.created ? -1 : a.created > b.created ? 1 : 0);

/** The floor's threads: each annotation filters the whole comment list for its own. */
function commentsOf(annotation) {
  return comments.filter((c) => !c.deleted && c.subjectType === 'Annotation' && c.subjectId === annotation.id).sort(byCreated);
}
function floorThreads(list, onPage) {
  const threads = [];
  for (const annotation of list) {
    const page = annotation.location?.pageNumber ?? 0;
    if (onPage !== undefined && page !== onPage) continue;
    if (annotation.type === 'Text') {
      const rects = annotation.data?.rects ?? [];
      if (annotation.deleted || page <= 0 || rects.length === 0) continue;
      threads.push({ annotation, comments: commentsOf(annotation), pageNumber: page, top: Math.min(...rects.map((r) => r.y)), item: false });
    } else if (onPage !== undefined && annotation.data?.rect) {
      threads.push({ annotation, comments: commentsOf(annotation), pageNumber: page, top: (annotation.data.rect.y * 96) / 72, item: true });
    }
  }
  return threads.sort((a, b) => a.pageNumber - b.pageNumber || a.top - b.top);
}

/** The pages' annotations, as the store indexes them once per change of its list. */
function indexByPage(list) {
  const byPage = new Map();
  for (const annotation of list) {
    const page = annotation.location?.pageNumber;
    if (typeof page !== 'number') continue;
    const on = byPage.get(page);
    if (on) on.push(annotation);
    else byPage.set(page, [annotation]);
  }
  return byPage;
}

/** A page's strip: its highlights and items as threads, down the page. */
function stripThreads(byPage, groups, page) {
  const onPage = byPage.get(page) ?? [];
  return [...bookThreads(onPage, groups, true, page), ...pageItems(onPage, groups, page)].sort((a, b) => a.top - b.top);
}

function time(run) {
  const times = [];
  let result;
  for (let round = 0; round < rounds; round++) {
    const start = process.hrtime.bigint();
    result = run(round);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], max: times.at(-1), result };
}
const sameThreads = (a, b) =>
  a.length === b.length && a.every((t, i) => t.annotation.id === b[i].annotation.id && t.comments.map((c) => c.id).join() === b[i].comments.map((c) => c.id).join());

// 1. The book's threads.
const built = time(() => {
  const groups = groupComments(comments);
  const byPage = indexByPage(annotations);
  return { groups, byPage, threads: bookThreads(annotations, groups, true) };
});
const floorBuilt = time(() => floorThreads(annotations));
if (!sameThreads(built.result.threads, floorBuilt.result)) throw new Error('the two thread lists differ');
const { groups, byPage } = built.result;

// 2. A page's strip, on a different page each round.
const stripPage = (round) => 1 + ((round * 37) % PAGES);
const strip = time((round) => stripThreads(byPage, groups, stripPage(round)));
const stripAfterComment = time((round) => stripThreads(byPage, groupComments(comments), stripPage(round)));
const floorStrip = time((round) => floorThreads(annotations, stripPage(round)));
// A comment coming in while the strip is open and six pages are drawn: every drawn page's markers
// and the strip take their threads again (the groups are made once for all of them).
const DRAWN = 6;
const drawnPages = (round) => Array.from({ length: DRAWN + 1 }, (_, i) => 1 + ((stripPage(round) + i - 1) % PAGES));
const pagesAfterComment = time((round) => {
  const fresh = groupComments(comments);
  return drawnPages(round).map((page) => stripThreads(byPage, fresh, page));
});
const floorPagesAfterComment = time((round) => drawnPages(round).map((page) => floorThreads(annotations, page)));
for (let round = 0; round < rounds; round++) {
  if (!sameThreads(stripThreads(byPage, groups, stripPage(round)), floorThreads(annotations, stripPage(round)))) throw new Error(`the strips of page ${stripPage(round)} differ`);
}

// 3. The notebook's search. Its texts are made once per change of the entries, as the sheet does.
const textsStart = process.hrtime.bigint();
const entries = notebookEntries(highlights, items, groups);
const texts = new Map(entries.map((entry) => [entry, searchText(entry, authorName(entry.kind === 'highlight' ? entry.thread.annotation.author : entry.annotation.author, me, people))]));
const textsMs = Number(process.hrtime.bigint() - textsStart) / 1e6;
const BOTH = { mine: true, shared: true };
const TYPED = ['photosynthesis', 'water cycle', 'Noor', 'tectonik', 'leaf stem root'];
const keystrokes = keystrokesOf(TYPED);
const substring = (query) => {
  const text = query.toLowerCase();
  return entries.filter((entry) => texts.get(entry).includes(text));
};
for (const word of ['photo', 'noor', 'tectonik']) {
  if (notebookView(entries, texts, word, BOTH, me).listed.length !== substring(word).length) throw new Error(`the searches for "${word}" differ`);
}
const search = perKeystroke((query) => notebookView(entries, texts, query, BOTH, me), keystrokes, rounds);
const floorSearch = perKeystroke(substring, keystrokes, rounds);

const fmt = (n) => `${n.toFixed(2)} ms`;
const line = (name, t) => `${name.padEnd(40)} median ${fmt(t.median).padStart(10)}   max ${fmt(t.max).padStart(10)}`;
console.log(`${HIGHLIGHTS} highlights and ${ITEMS} items on ${PAGES} pages, ${COMMENTS} comments; ${rounds} rounds`);
console.log('');
console.log("The book's threads");
console.log(line('  grouped once, pages indexed', built));
console.log(line('  comment filter per annotation (floor)', floorBuilt));
console.log(`  ${(floorBuilt.median / built.median).toFixed(0)}x`);
console.log('');
console.log("Opening a page's strip");
console.log(line('  comment groups held', strip));
console.log(line('  after a comment came (grouped again)', stripAfterComment));
console.log(line('  comment filter per annotation (floor)', floorStrip));
console.log('');
console.log(`A comment came: the strip and ${DRAWN} drawn pages' markers`);
console.log(line('  grouped again once', pagesAfterComment));
console.log(line('  comment filter per annotation (floor)', floorPagesAfterComment));
console.log('');
console.log(`Notebook search, ${entries.length} entries, ${keystrokes.length} keystrokes x ${rounds} rounds; texts made once: ${fmt(textsMs)}`);
console.log(`  notebook search (every word, counts)   median ${fmt(search.median)}  p95 ${fmt(search.p95)}  max ${fmt(search.max)}`);
console.log(`  plain substring filter (floor)         median ${fmt(floorSearch.median)}  p95 ${fmt(floorSearch.p95)}  max ${fmt(floorSearch.max)}`);
