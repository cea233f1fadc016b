import { applicationActions, authActions, readerActions, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readerStore, renderWithStore } from '../testing/readerStore';
import { ModalManager } from './ModalManager';

vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => ({ location: '3' }) }));

afterEach(cleanup);

describe('the modal manager', () => {
  function open() {
    const { store, requests } = readerStore();
    store.dispatch(authActions.setUser({ id: 'u1' } as AuthUser));
    store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1' }));
    store.dispatch(applicationActions.updateApplication({ bookmarkModalOpen: true }));
    const clearSelection = vi.fn();
    renderWithStore(store, <ModalManager selectionState={{ selectedText: 'mitochondria', location: '6', clearSelection }} />);
    return { store, requests, clearSelection };
  }

  it('Cancel closes the bookmark dialog and leaves the selection', async () => {
    const { store, requests, clearSelection } = open();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    });
    expect(store.getState().ApplicationState.bookmarkModalOpen).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(clearSelection).not.toHaveBeenCalled();
    expect(requests).toEqual([]);
  });

  it('Save closes the dialog and clears the selection the bookmark was made from', async () => {
    const { store, requests, clearSelection } = open();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    });
    expect(requests).toHaveLength(1);
    expect(clearSelection).toHaveBeenCalledTimes(1);
    expect(store.getState().ApplicationState.bookmarkModalOpen).toBe(false);
  });
});
