import { annotationsSelectors, authActions, readerActions, useAppSelector, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { usePendingSelection } from '../items/usePendingSelection';
import { readerStore, renderWithStore } from '../testing/readerStore';
import { AddResourceDialog } from './AddResourceDialog';
import { DrawingSessionProvider } from './DrawingSessionProvider';
import { useDrawingSession } from './session';

const PAGE = 2;

beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// The item layer of a 600 by 800 page, as far as placing a new resource goes.
function PageLayer() {
  const stored = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, PAGE));
  usePendingSelection(PAGE, stored, { width: 600, height: 800 });
  return null;
}

let session: ReturnType<typeof useDrawingSession>;
function Probe() {
  session = useDrawingSession();
  return null;
}

function setUp(onOpenChange = vi.fn()) {
  const made = readerStore();
  made.store.dispatch(authActions.setUser({ id: 'teacher', role: 'Teacher' } as AuthUser));
  made.store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
  renderWithStore(
    made.store,
    <DrawingSessionProvider>
      <Probe />
      <PageLayer />
      <AddResourceDialog open onOpenChange={onOpenChange} pageNumber={2.6} />
    </DrawingSessionProvider>,
  );
  return { ...made, onOpenChange };
}

describe('Add resource', () => {
  it('closes, starts drawing on the page in view and places the clip in its middle', async () => {
    const { store, onOpenChange } = setUp();
    expect(screen.getByRole('dialog', { name: 'Add resource' })).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Link'), { target: { value: 'https://youtu.be/dQw4w9WgXcQ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(annotationsSelectors.getCurrentlyDrawing(store.getState())).toEqual({ pageNumber: PAGE });
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
    const [item] = [...session.overrides.values()] as unknown as { type: string; author: string; location: { pageNumber: number }; data: Record<string, unknown> }[];
    expect(item).toMatchObject({ type: 'Media', author: 'teacher', location: { pageNumber: PAGE } });
    expect(item.data).toMatchObject({ url: 'https://youtu.be/dQw4w9WgXcQ', variant: 'Embedded', rect: { x: 140, y: 310, width: 320, height: 180 } });
    expect(session.tool).toBe('Select');
    expect(session.canUndo).toBe(true);
  });
});
