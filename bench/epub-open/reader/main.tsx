import { createRoot } from 'react-dom/client';
import { findStates, type FindController } from '@quillmere/data';
import { EpubViewer } from '@quillmere/new-reader';
import { HEIGHT, query, startBench, WIDTH } from '../shared';

// The reader's EPUB viewer alone: the book from /book.epub, its saved pages from /pages.json
// when asked (?pages=saved), and a search for ?find= once the first page shows.
const bench = startBench();
const word = query.get('find');

const [data, saved] = await Promise.all([
  fetch('/book.epub').then((response) => response.arrayBuffer()),
  query.get('pages') === 'saved' ? fetch('/pages.json').then((response) => response.text()) : Promise.resolve(undefined),
]);
bench.bytesAt = performance.now();

let searching = false;
let shown = false;
const startSearch = (found: FindController) => {
  searching = true;
  bench.findStartAt = performance.now();
  found.find({ query: word!, caseSensitive: false, highlightAll: false, phraseSearch: true });
};
const watch = (found: FindController | undefined) => {
  if (!found) return;
  // The search starts once the first page shows and the book's controller is there.
  if (word && shown && !searching) return startSearch(found);
  if (!searching) return;
  if (bench.firstFoundAt === undefined && found.findState === findStates.FOUND) bench.firstFoundAt = performance.now();
  // The search ends by showing its first match.
  if (bench.searchEndAt === undefined && found.currentMatchCount > 0) {
    bench.searchEndAt = performance.now();
    bench.matches = found.totalMatchCount;
  }
};

createRoot(document.getElementById('root')!).render(
  <EpubViewer
    data={data}
    width={WIDTH}
    height={HEIGHT}
    annotations={[]}
    epubPages={saved}
    setLocation={() => {}}
    onUpdateEpubPages={(list) => {
      bench.pagesAt = performance.now();
      bench.pagesBytes = list.length;
      window.__epubBenchPages = list;
    }}
    onFindController={watch}
    onOpened={(epub) => {
      if (!epub || bench.firstPageAt !== undefined) return;
      bench.firstPageAt = performance.now();
      shown = true;
    }}
  />,
);
