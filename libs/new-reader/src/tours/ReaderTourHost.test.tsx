import { act, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { QuillmereStore } from '@quillmere/state';
import { DrawingSessionProvider } from '../drawing/DrawingSessionProvider';
import { openBook, renderInReader, screenWidth, stubLayoutApis, toolbarStore } from '../testing/testReader';
import { readerTourHost, ReaderTourHost } from './ReaderTourHost';
import type { ReaderTourActions } from './readerTourPieces';
import type { ReaderBookFacts } from './readerTourTypes';

let store: QuillmereStore;
const host = () => readerTourHost('reader') as { actions: ReaderTourActions; facts: ReaderBookFacts } | undefined;

describe('the reader tour host and drawing', () => {
  beforeEach(() => {
    stubLayoutApis();
    screenWidth(1100);
    store = toolbarStore();
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it("gives the tours the reading state's version, and starts drawing on the page read and ends it", () => {
    openBook(store, { version: '3' });
    renderInReader(
      <DrawingSessionProvider>
        <ReaderTourHost />
      </DrawingSessionProvider>,
      { store, seed: { type: 'PDF', location: '5' } },
    );
    expect(host()?.facts.version).toBe('3');
    act(() => host()!.actions.startDrawing());
    expect(store.getState().AnnotationsState.currentlyDrawing).toEqual({ pageNumber: 5 });
    // A second start keeps the page drawing began on.
    act(() => host()!.actions.startDrawing());
    expect(store.getState().AnnotationsState.currentlyDrawing).toEqual({ pageNumber: 5 });
    act(() => host()!.actions.stopDrawing());
    expect(store.getState().AnnotationsState.currentlyDrawing).toBeUndefined();
  });
});
