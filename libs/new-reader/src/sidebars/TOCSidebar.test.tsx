import type { TOCItem } from '@quillmere/data';
import { applicationActions, authActions, readerActions, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readerStore, renderWithStore } from '../testing/readerStore';
import { ConnectedTOCSidebar } from './ConnectedTOCSidebar';
import { TOC } from './TOC';

const outline: TOCItem[] = [
  {
    title: 'Introduction',
    subtitle: 'Why we read',
    dest: [{ num: 3, gen: 0 }, { name: 'XYZ' }],
    items: [{ title: 'Plants', dest: 'plants', items: [{ title: 'Leaves', dest: 'leaves' }] }],
  },
  { title: 'Cells', dest: 'cells' },
];

vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => ({ extras: { outline } }) }));

afterEach(cleanup);

const row = (title: string) => screen.getByText(title).closest('button')!;

describe('the table of contents', () => {
  it.each([
    ['Introduction', '0.75rem', true],
    ['Plants', '1.75rem', false],
    ['Leaves', '2.75rem', false],
    ['Cells', '0.75rem', true],
  ])('%s starts at %s (one more rem a level), bold only at the top level', (title, indent, bold) => {
    render(<TOC items={outline} onSelect={vi.fn()} />);
    expect(row(title).style.paddingLeft).toBe(indent);
    expect(screen.getByText(title).classList.contains('qm-font-semibold')).toBe(bold);
  });

  it('shows subtitles beneath their titles and hands over the entry pressed', () => {
    const onSelect = vi.fn();
    render(<TOC items={outline} onSelect={onSelect} />);
    expect(row('Introduction').textContent).toBe('IntroductionWhy we read');
    fireEvent.click(screen.getByText('Leaves'));
    expect(onSelect).toHaveBeenCalledWith(outline[0].items![0].items![0]);
  });
});

describe('the contents sidebar on the store', () => {
  function connected({ signedIn = true, lockScroll = false } = {}) {
    const { store } = readerStore();
    if (signedIn) store.dispatch(authActions.setUser({ id: 'u1' } as AuthUser));
    store.dispatch(readerActions.updateReaderData({ bookId: 'book1', lockScroll }));
    store.dispatch(applicationActions.updateApplication({ tocSidebarOpen: true }));
    renderWithStore(store, <ConnectedTOCSidebar />);
    return store;
  }

  it.each([
    [false, { type: 'gotoToc', item: outline[1] }],
    [true, undefined],
  ])('with the scroll locked %s, pressing an entry requests %o and closes the sheet', async (lockScroll, request) => {
    const store = connected({ lockScroll });
    expect(screen.getByRole('dialog', { name: 'Table of contents' })).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByText('Cells'));
    });
    expect(store.getState().ReaderState.documentControl).toEqual(request);
    expect(store.getState().ApplicationState.tocSidebarOpen).toBe(false);
  });

  it('shows nothing without a signed-in user', () => {
    connected({ signedIn: false });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByText('Cells')).toBeNull();
  });
});
