import { act, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Annotation } from '@quillmere/data';
import { annotationsActions, type QuillmereStore } from '@quillmere/state';
import { DrawingSessionProvider } from '../drawing/DrawingSessionProvider';
import { NotesProvider, useNotes, type NoteThread } from '../notes/NotesProvider';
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
      <NotesProvider>
        <DrawingSessionProvider>
          <ReaderTourHost />
        </DrawingSessionProvider>
      </NotesProvider>,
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

  it("opens the comments of the first given page that has notes, else the first given page, else the page read", () => {
    openBook(store);
    const note = (id: string, page: number, deleted = false) =>
      ({ id, book: 'b1', type: 'Text', text: 'why', deleted, location: { pageNumber: page }, data: { rects: [] } }) as unknown as Annotation;
    store.dispatch(annotationsActions.setAnnotations([note('gone', 2, true), note('kept', 3)]));
    let thread: NoteThread | undefined;
    function Probe() {
      thread = useNotes().thread;
      return null;
    }
    renderInReader(
      <NotesProvider>
        <DrawingSessionProvider>
          <ReaderTourHost />
          <Probe />
        </DrawingSessionProvider>
      </NotesProvider>,
      { store, seed: { type: 'PDF', location: '5' } },
    );
    const cases: [readonly number[] | undefined, number][] = [
      [[2, 3], 3],
      [[4, 6], 4],
      [undefined, 5],
    ];
    for (const [pages, expected] of cases) {
      act(() => host()!.actions.openPageComments(pages));
      expect(thread?.pageNumber).toBe(expected);
      act(() => host()!.actions.closeComments());
      expect(thread).toBeUndefined();
    }
  });
});
