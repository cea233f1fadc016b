// The home page's library search, per keystroke, over 300 clouds of 40 books each, beside a plain
// lower-case substring filter over the same clouds and books as the floor. Each keystroke is one
// query of a word typed letter by letter (the results follow each pause of the field), answered
// by a search that indexed the cards once, as the page does while its cards stay the same.
//
//   node bench/library-search/run.mjs [rounds]
//
// A program, not a test: it prints its measurements.
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';
import { keystrokesOf, loadWebPackagesInNode, perKeystroke } from '../support/node-bench.mjs';

await loadWebPackagesInNode();

const rounds = Number(process.argv[2] ?? 5);
if (!Number.isInteger(rounds) || rounds < 1) {
  console.error('usage: node bench/library-search/run.mjs [rounds]   (rounds: a whole number, at least 1)');
  process.exit(2);
}

const { createLibrarySearch } = await importTypeScript('libs/clouds-and-content/src/model/search.ts');

const SUBJECTS = ['Maths', 'English', 'Science', 'History', 'Geography', 'Art', 'Music', 'French', 'Drama', 'Biology'];
const WORDS = ['Pages', 'Stories', 'Atlas', 'Numbers', 'Tides', 'Voices', 'Maps', 'Reactions', 'Empires', 'Colour', 'Rhythm', 'Poems'];
const cards = Array.from({ length: 300 }, (_, c) => ({
  id: `cloud-${c}`,
  name: `Year ${7 + (c % 6)} ${SUBJECTS[c % SUBJECTS.length]} ${Math.floor(c / 10)}`,
  bookData: Array.from({ length: 40 }, (_, b) => ({
    id: `book-${c}-${b}`,
    title: `${WORDS[(c + b) % WORDS.length]} of ${WORDS[(c * 7 + b) % WORDS.length]} ${b}`,
    authorName: `Author ${b % 17}`,
    isbn: `978-${String(c).padStart(4, '0')}-${String(b).padStart(3, '0')}`,
    pdfURI: 'https://content.test/book.pdf',
  })),
  resources: [],
  order: c,
}));

/** The floor: the clouds whose name holds the text, then the books whose title, author or ISBN holds it. */
function substringFilter(query) {
  const text = query.trim().toLowerCase();
  const found = [];
  for (const card of cards) {
    if (card.name.toLowerCase().includes(text)) found.push(card);
    else for (const book of card.bookData) if ([book.title, book.authorName, book.isbn].some((key) => key.toLowerCase().includes(text))) found.push(book);
  }
  return found;
}

const TYPED = ['Reactions', 'Geography 2', 'atlsa', '978-0042'];
const keystrokes = keystrokesOf(TYPED);

const indexStart = process.hrtime.bigint();
const search = createLibrarySearch(cards, (card) => card.name);
const indexMs = Number(process.hrtime.bigint() - indexStart) / 1e6;
search('warm up');
substringFilter('warm up');

const library = perKeystroke(search, keystrokes, rounds);
const floor = perKeystroke(substringFilter, keystrokes, rounds);
const fmt = (n) => `${n.toFixed(2)} ms`;
console.log(`300 clouds x 40 books, ${keystrokes.length} keystrokes x ${rounds} rounds`);
console.log(`index once:          ${fmt(indexMs)}`);
console.log(`library search       median ${fmt(library.median)}  p95 ${fmt(library.p95)}  max ${fmt(library.max)}`);
console.log(`substring filter     median ${fmt(floor.median)}  p95 ${fmt(floor.p95)}  max ${fmt(floor.max)}`);
