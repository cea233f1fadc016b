import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { TopToolbar, type TopToolbarProps } from './TopToolbar';
import { stubLayoutApis } from '../testing/layoutStubs';

function show(props: Partial<TopToolbarProps>) {
  const onAction = vi.fn();
  render(
    <MemoryRouter>
      <TopToolbar title="Plants" type="PDF" printable={false} loading={false} narrow={false} onAction={onAction} {...props} />
    </MemoryRouter>,
  );
  const bar = screen.getByRole('toolbar');
  const buttons = () => within(bar).queryAllByRole('button').map((b) => b.getAttribute('aria-label'));
  return { bar, buttons, onAction };
}

describe('the top toolbar', () => {
  beforeEach(() => {
    // The pop-over measures its trigger, which jsdom cannot.
    stubLayoutApis();
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it.each<[string | undefined, boolean, string[]]>([
    ['PDF', true, ['Notebook', 'Bookmarks', 'Print', 'Search']],
    ['PDF', false, ['Notebook', 'Bookmarks', 'Search']],
    // Only the PDF viewer prints.
    ['EPUB', true, ['Notebook', 'Bookmarks', 'Search']],
    ['EPUB', false, ['Notebook', 'Bookmarks', 'Search']],
    ['PLAYER', false, ['Annotations']],
    ['IMAGE', true, ['Annotations']],
    // A book that failed to open has no type.
    [undefined, false, []],
  ])('offers a %s book (printable: %s) %j, in the bar on a wide screen and under More actions on a narrow one', (type, printable, actions) => {
    const wide = show({ type, printable });
    expect(wide.buttons()).toEqual(actions);
    cleanup();

    const narrow = show({ type, printable, narrow: true });
    if (actions.length === 0) {
      expect(narrow.buttons()).toEqual([]);
      return;
    }
    expect(narrow.buttons()).toEqual(['More actions']);
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    const menu = screen.getByRole('dialog');
    expect(within(menu).getAllByRole('button').map((b) => b.textContent)).toEqual(actions);
  });

  it('carries out an action from More actions and closes it', () => {
    const { onAction } = show({ printable: true, narrow: true });
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Print' }));
    expect(onAction).toHaveBeenCalledWith('print');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('passes each action of the bar on by its name', () => {
    const { onAction } = show({ printable: true });
    for (const name of ['Notebook', 'Bookmarks', 'Print', 'Search']) fireEvent.click(screen.getByRole('button', { name }));
    expect(onAction.mock.calls).toEqual([['notebook'], ['bookmarks'], ['print'], ['search']]);
  });

  it('marks the notebook button, and More actions, while the Mine / Shared with me filter hides somebody', () => {
    const dots = (bar: HTMLElement) => [...bar.querySelectorAll('[data-filtered-dot]')].map((dot) => dot.parentElement?.getAttribute('aria-label'));
    expect(dots(show({}).bar)).toEqual([]);
    cleanup();
    expect(dots(show({ filtered: true }).bar)).toEqual(['Notebook (the pages are filtered)']);
    cleanup();
    expect(dots(show({ filtered: true, narrow: true }).bar)).toEqual(['More actions']);
  });

  it('shows placeholders where the actions go while the book loads', () => {
    const { bar, buttons } = show({ loading: true, type: undefined, printable: true });
    expect(buttons()).toEqual([]);
    expect(bar.querySelectorAll('[data-placeholder]')).toHaveLength(3);
  });

  it('leads back to the clouds and names the book, or "Unknown" without a title', () => {
    show({ title: '' });
    const back = screen.getByRole('link', { name: 'Back to your clouds' });
    expect(back.getAttribute('href')).toBe('/');
    expect(screen.getByRole('heading').textContent).toBe('Unknown');
  });
});
