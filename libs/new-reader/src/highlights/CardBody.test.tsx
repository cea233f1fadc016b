import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CardBody, type CardBodyProps } from './CardBody';
import { DEFAULT_COLOUR } from './highlightRecord';

afterEach(cleanup);

const noop = () => {};

function showCard(extra: Partial<CardBodyProps>) {
  const props: CardBodyProps = {
    mode: 'new',
    form: { note: '', colour: DEFAULT_COLOUR, audience: 'private' },
    highlight: undefined,
    moderation: undefined,
    canEdit: true,
    canRemove: false,
    isStudent: false,
    audience: 'private',
    audienceOptions: ['private'],
    authorLabel: 'You',
    sharingLabel: '',
    reviewer: false,
    mine: true,
    reviewable: false,
    decide: async () => 'done',
    confirmDelete: false,
    commentCount: 0,
    defineEnabled: true,
    onNoteChange: noop,
    onNoteEnter: noop,
    onColour: noop,
    onAudience: noop,
    onToggleEditing: noop,
    onBookmark: noop,
    onDefine: noop,
    onCopy: noop,
    onDelete: noop,
    ...extra,
  };
  const { container } = render(<CardBody {...props} />);
  // The action row is the card's last row of buttons.
  const row = container.querySelector('.qm-border-t') as HTMLElement;
  return { row, labels: () => within(row).queryAllByRole('button').map((b) => b.getAttribute('aria-label') ?? b.textContent) };
}

describe('the card’s listen and reader view actions', () => {
  it.each([
    ['both', { listen: { playing: false, onListen: noop, onStop: noop }, onOpenReaderView: noop }, ['Bookmark this page', 'Define', 'Copy text', 'Listen', 'Open in Immersive Reader']],
    ['listen only', { listen: { playing: false, onListen: noop, onStop: noop } }, ['Bookmark this page', 'Define', 'Copy text', 'Listen']],
    ['reader view only', { onOpenReaderView: noop }, ['Bookmark this page', 'Define', 'Copy text', 'Open in Immersive Reader']],
    ['neither', {}, ['Bookmark this page', 'Define', 'Copy text']],
  ])('%s offered: the row after Copy text', (_case, extra, expected) => {
    expect(showCard(extra).labels()).toEqual(expected);
  });

  it('come before the delete action on an open highlight', () => {
    const highlight = { id: 'h1', type: 'Text', color: DEFAULT_COLOUR, text: '', selectedText: 'words' } as never;
    const { labels } = showCard({ mode: 'open', highlight, canRemove: true, listen: { playing: false, onListen: noop, onStop: noop }, onOpenReaderView: noop });
    expect(labels()).toEqual(['Edit', 'Copy text', 'Listen', 'Open in Immersive Reader', 'Delete']);
  });

  it('Listen starts, and turns into Stop listening while the quote is being read', () => {
    const onListen = vi.fn();
    const onStop = vi.fn();
    showCard({ listen: { playing: false, onListen, onStop } });
    fireEvent.click(screen.getByRole('button', { name: 'Listen' }));
    expect(onListen).toHaveBeenCalledOnce();
    cleanup();

    showCard({ listen: { playing: true, onListen, onStop } });
    expect(screen.queryByRole('button', { name: 'Listen' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Stop listening' }));
    expect(onStop).toHaveBeenCalledOnce();
    expect(onListen).toHaveBeenCalledOnce();
  });

  it('Listen is disabled while there is nothing to say', () => {
    showCard({ listen: { playing: false, onListen: undefined, onStop: noop } });
    expect((screen.getByRole('button', { name: 'Listen' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('Open in Immersive Reader hands over to the card', () => {
    const onOpenReaderView = vi.fn();
    showCard({ onOpenReaderView });
    fireEvent.click(screen.getByRole('button', { name: 'Open in Immersive Reader' }));
    expect(onOpenReaderView).toHaveBeenCalledOnce();
  });
});
