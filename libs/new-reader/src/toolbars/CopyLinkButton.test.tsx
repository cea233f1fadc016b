import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { trackEvent } from '@quillmere/common';
import type { QuillmereStore } from '@quillmere/state';
import { CopyLinkButton } from './CopyLinkButton';
import { openBook, renderInReader, signIn, toolbarStore } from '../testing/testReader';

vi.mock('@quillmere/common', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@quillmere/common')>()),
  trackEvent: vi.fn(),
}));

let store: QuillmereStore;
const toasts = () => Object.values(store.getState().JobsState.jobs).map((job) => job.description);
const LINK = `${window.location.origin}/read/c1/b1?p=2`;

function setClipboard(writeText?: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, 'clipboard', { configurable: true, value: writeText ? { writeText } : undefined });
}

function setExecCommand(copy: () => boolean) {
  Object.defineProperty(document, 'execCommand', { configurable: true, value: copy });
}

function show({ pageLabel, type = 'PDF' }: { pageLabel?: string; type?: string } = {}) {
  renderInReader(<CopyLinkButton pageLabel={pageLabel} />, { store, seed: { type } });
}

beforeEach(() => {
  store = toolbarStore();
  signIn(store);
  openBook(store, { viewState: { location: '2' } });
  vi.mocked(trackEvent).mockClear();
});
afterEach(() => {
  cleanup();
  setClipboard(undefined);
  Reflect.deleteProperty(document, 'execCommand');
});

describe('CopyLinkButton', () => {
  it.each([
    ['without a signed-in user', () => signIn(store, '')],
    ['without a book', () => openBook(store, { bookId: '' })],
    ['without a cloud', () => openBook(store, { cloudId: '' })],
  ])('is not shown %s', (_name, change) => {
    change();
    show({ pageLabel: 'ii' });
    expect(screen.queryByRole('button')).toBeNull();
  });

  it.each([
    ['PDF', 'Copy link to this page'],
    ['EPUB', 'Copy link to this place'],
  ])('for a %s is labelled "%s"', (type, label) => {
    show({ type });
    expect(screen.getByRole('button', { name: label })).toBeTruthy();
  });

  it('puts the link to the saved place on the clipboard and says which page', async () => {
    const writeText = vi.fn(async () => {});
    setClipboard(writeText);
    show({ pageLabel: 'ii' });
    fireEvent.click(screen.getByRole('button', { name: 'Copy link to this page' }));
    await waitFor(() => expect(toasts()).toEqual(['Link to page ii copied']));
    expect(writeText).toHaveBeenCalledWith(LINK);
    expect(trackEvent).toHaveBeenCalledWith('Webapp/CopiedReaderLink', { bookId: 'b1', cloudId: 'c1', location: '2' });
  });

  it('copies through a hidden text area when the clipboard refuses, without a page label', async () => {
    setClipboard(() => Promise.reject(new Error('not allowed')));
    let copied = '';
    setExecCommand(() => {
      copied = document.querySelector('textarea')?.value ?? '';
      return true;
    });
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Copy link to this page' }));
    await waitFor(() => expect(toasts()).toEqual(['Link copied']));
    expect(copied).toBe(LINK);
    expect(document.querySelector('textarea')).toBeNull();
    expect(trackEvent).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['the fallback copy fails', () => false],
    [
      'the fallback copy throws',
      () => {
        throw new Error('blocked');
      },
    ],
  ])('shows the failure when %s, and records nothing', async (_name, copy) => {
    setClipboard(undefined);
    setExecCommand(copy);
    show({ pageLabel: 'ii' });
    fireEvent.click(screen.getByRole('button', { name: 'Copy link to this page' }));
    await waitFor(() => expect(toasts()).toEqual(['Couldn’t copy the link. Please try again.']));
    expect(trackEvent).not.toHaveBeenCalled();
  });
});
