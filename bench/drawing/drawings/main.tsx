import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import type { OverlayAnnotation } from '@quillmere/data';
import { annotationsActions, authActions, createQuillmereStore, readerActions, type AuthUser } from '@quillmere/state';
import { ConnectedShapesRenderer, DrawingSessionProvider, useDrawingSession, type DrawingSessionValue } from '@quillmere/new-reader';

// One PDF page's item layer on the application store, in drawing mode, with "?drawings=N" of the
// pupil's own ink on it (ten strokes of fifty points each), for bench/drawing/run.mjs. Saves are
// answered at once; window.__drawings gives the session and sets the zoom.
const PAGE = { width: 612, height: 792 };
const STROKES = 10;
const POINTS = 50;

declare global {
  interface Window {
    __drawings: { session(): DrawingSessionValue; setZoom(zoom: number): void; zoom(): number };
  }
}

const count = Number(new URLSearchParams(window.location.search).get('drawings') ?? 0);

/** A drawing in a 60 × 40 cell of a 20 × 15 grid over the page: ten wavy strokes one above the other. */
function drawing(n: number): OverlayAnnotation {
  const x = 6 + (n % 20) * 30;
  const y = 6 + Math.floor(n / 20) * 52;
  const paths = Array.from({ length: STROKES }, (_, s) => ({
    points: Array.from({ length: POINTS }, (_, p) => ({ x: 2 + p * 0.5, y: 2 + s * 3.5 + Math.sin((p + n) / 4) * 1.5 })),
  }));
  const time = new Date(Date.UTC(2024, 0, 1, 8, 0, n)).toISOString();
  return {
    id: (0x65a000000000 + n).toString(16).padStart(24, '0'),
    type: 'Path',
    created: time,
    updated: time,
    clientCreated: time,
    clientUpdated: time,
    deleted: false,
    author: 'pupil',
    book: 'book',
    bookType: 'PDF',
    color: '#000000',
    version: '3',
    selectedText: '',
    tags: [],
    visibleInClouds: [],
    visibleToUsers: [],
    visibleToCloudAdmins: [],
    location: { pageNumber: 1 },
    data: { stroke: '#1d4ed8', strokeWidth: 2, rect: { x, y, width: 30, height: 40 }, paths, scaleWithPage: true, belowContent: true, description: '' },
  } as unknown as OverlayAnnotation;
}

const fetch = async () => new Response(JSON.stringify({ result: {} }), { status: 200, headers: { 'Content-Type': 'application/json' } });
const memory = new Map<string, string>();
const storage = {
  getItem: async (key: string) => memory.get(key) ?? null,
  setItem: async (key: string, value: string) => void memory.set(key, value),
  removeItem: async (key: string) => void memory.delete(key),
};
const { store } = createQuillmereStore({ fetch, storage, apiOrigin: window.location.origin });
store.dispatch(authActions.setUser({ id: 'pupil' } as AuthUser));
store.dispatch(readerActions.updateReaderData({ bookId: 'book', cloudId: 'cloud' }));
store.dispatch(annotationsActions.setAnnotations(Array.from({ length: count }, (_, n) => drawing(n)) as never));
store.dispatch(annotationsActions.updateCurrentlyDrawing(1));

function Page() {
  const session = useDrawingSession();
  const [zoom, setZoom] = useState(1);
  const [cell, setCell] = useState<HTMLDivElement | null>(null);
  window.__drawings = { session: () => session, setZoom, zoom: () => zoom };
  const width = PAGE.width * zoom;
  const height = PAGE.height * zoom;
  return (
    <div className="qm-pdf-scroll" style={{ height: '100%', overflow: 'auto' }}>
      <div ref={setCell} data-pagenumber={1} style={{ position: 'relative', width, height, margin: '16px auto', background: 'white' }}>
        <ConnectedShapesRenderer pageNumber={1} width={width} height={height} scale={zoom} pageContainer={cell} rootContainer={cell} />
      </div>
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <Provider store={store}>
    <DrawingSessionProvider>
      <Page />
    </DrawingSessionProvider>
  </Provider>,
);
