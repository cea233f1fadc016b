import '@quillmere/ui/styles.css';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { annotationsActions, authActions, createQuillmereStore, readerActions, useAppSelector, type AuthUser } from '@quillmere/state';
import { ALL_DRAWING_TOOLS, DrawButton, DrawingPalette, DrawingSessionProvider, PenLayer, useDrawingSession, type DrawingSessionValue } from '@quillmere/new-reader';
import { KIT_SCOPE_CLASSES, TooltipProvider } from '@quillmere/ui';

// The pen layer over two blank pages in a scrolling column, with the drawing session on the
// application store. Saves are answered here and recorded; the test reads them and the session
// through window.__pen. With "?palette" the page starts out of drawing mode, with a bar holding
// Draw and the drawing palette over the pages; "?fail" answers every save with a 503 until
// window.__pen.heal() is called.
const PAGE = { width: 600, height: 780, scale: 1.5 };

interface SentSave {
  method: string;
  path: string;
  body: unknown;
}
declare global {
  interface Window {
    __pen: { saves: SentSave[]; session(): DrawingSessionValue; scrollTop(): number; heal(): void };
  }
}

const options = new URLSearchParams(window.location.search);
const withPalette = options.has('palette');
let failing = options.has('fail');

const saves: SentSave[] = [];
const fetch = async (url: string, init: RequestInit = {}) => {
  const { pathname, search } = new URL(url);
  if (/\/(add|update|delete)\/annotation/.test(pathname)) {
    saves.push({ method: init.method ?? 'GET', path: pathname + search, body: typeof init.body === 'string' ? JSON.parse(init.body) : undefined });
    if (failing) return new Response(JSON.stringify({ error: 'unavailable' }), { status: 503, headers: { 'Content-Type': 'application/json' } });
  }
  return new Response(JSON.stringify({ result: {} }), { status: 200, headers: { 'Content-Type': 'application/json' } });
};
const memory = new Map<string, string>();
const storage = {
  getItem: async (key: string) => memory.get(key) ?? null,
  setItem: async (key: string, value: string) => void memory.set(key, value),
  removeItem: async (key: string) => void memory.delete(key),
};
const { store } = createQuillmereStore({ fetch, storage, apiOrigin: window.location.origin });
store.dispatch(authActions.setUser({ id: 'pupil' } as AuthUser));
store.dispatch(readerActions.updateReaderData({ bookId: 'book', cloudId: 'cloud' }));
if (!withPalette) store.dispatch(annotationsActions.updateCurrentlyDrawing(1));

let scroller: HTMLDivElement | null = null;

function Pages() {
  const session = useDrawingSession();
  window.__pen = { saves, session: () => session, scrollTop: () => scroller?.scrollTop ?? 0, heal: () => void (failing = false) };
  const drawing = useAppSelector((state) => state.AnnotationsState.currentlyDrawing);
  const penOut = session.tool === 'Pen' || session.tool === 'Eraser';
  return (
    <div ref={(element) => void (scroller = element)} style={{ height: '100%', overflow: 'auto' }}>
      {[1, 2].map((pageNumber) => (
        <div
          key={pageNumber}
          data-page={pageNumber}
          style={{ position: 'relative', width: PAGE.width, height: PAGE.height, margin: '16px auto', background: 'white', boxShadow: '0 1px 3px #0003' }}
        >
          {drawing && penOut && <PenLayer pageNumber={pageNumber} width={PAGE.width} height={PAGE.height} scale={PAGE.scale} scrollContainer={scroller} />}
        </div>
      ))}
    </div>
  );
}

function WithPalette() {
  return (
    <div className={KIT_SCOPE_CLASSES.join(' ')} style={{ display: 'flex', flexDirection: 'column', height: '100%' }}>
      <TooltipProvider>
        <div role="toolbar" aria-label="Book" className="qm-flex qm-h-12 qm-items-center qm-justify-end qm-border-b qm-bg-background qm-px-3">
          <DrawButton page={1} />
        </div>
      </TooltipProvider>
      <div style={{ position: 'relative', flex: 1, minHeight: 0 }}>
        <Pages />
        <DrawingPalette tools={ALL_DRAWING_TOOLS} />
      </div>
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <DrawingSessionProvider>{withPalette ? <WithPalette /> : <Pages />}</DrawingSessionProvider>
  </Provider>,
);
