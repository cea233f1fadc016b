import ePub from 'epubjs';
import { HEIGHT, query, startBench, WIDTH } from '../shared';

// The renderer's default rendition, as its own documentation sets it up: display first, then the
// locations with its defaults (?generate=1), or a search with section.find over the spine (?find=).
const bench = startBench();
const word = query.get('find');

const data = await fetch('/book.epub').then((response) => response.arrayBuffer());
bench.bytesAt = performance.now();
const book = ePub(data);
const rendition = book.renderTo(document.getElementById('root')!, { width: WIDTH, height: HEIGHT });
await rendition.display();
bench.firstPageAt = performance.now();

if (query.get('generate') === '1') {
  const list = await book.locations.generate(1000);
  bench.pagesAt = performance.now();
  bench.pagesBytes = JSON.stringify(list).length;
}

if (word) {
  bench.findStartAt = performance.now();
  const sections: { load(request: unknown): Promise<unknown>; find(q: string): unknown[]; unload(): void }[] = [];
  book.spine.each((section: (typeof sections)[number]) => sections.push(section));
  const results = await Promise.all(
    sections.map((section) =>
      section
        .load(book.load.bind(book))
        .then(() => section.find(word))
        .then((found) => {
          if (found.length && bench.firstFoundAt === undefined) bench.firstFoundAt = performance.now();
          return found;
        })
        .finally(() => section.unload()),
    ),
  );
  bench.searchEndAt = performance.now();
  bench.matches = results.flat().length;
}
