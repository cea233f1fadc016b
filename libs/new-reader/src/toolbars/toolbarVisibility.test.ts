import { describe, expect, it } from 'vitest';
import { bottomToolbarShown, topToolbarShown, viewerPadding, type ToolbarState } from './toolbarVisibility';

const base: ToolbarState = { pinned: false, type: 'PDF', toolbarsOpen: false, readerView: false, drawing: false };

describe('which toolbars show', () => {
  it.each<[string, Partial<ToolbarState>, boolean, boolean]>([
    // case, change from a small screen with the bars tapped away, top, bottom
    ['pinned, tapped away', { pinned: true }, true, true],
    ['small screen, tapped away', {}, false, false],
    ['small screen, tapped out', { toolbarsOpen: true }, true, true],
    ['EPUB tapped out', { type: 'EPUB', toolbarsOpen: true }, true, true],
    ['pinned while drawing', { pinned: true, drawing: true }, true, true],
    ['small screen drawing, tapped out', { toolbarsOpen: true, drawing: true }, false, false],
    ['small screen in reader view', { readerView: true }, false, true],
    ['pinned in reader view', { pinned: true, readerView: true }, true, true],
    ['a player, tapped away', { type: 'PLAYER' }, true, false],
    ['a player in reader view', { type: 'PLAYER', readerView: true }, false, false],
    ['an image, tapped out', { type: 'IMAGE', toolbarsOpen: true }, true, false],
    ['an image, pinned', { type: 'IMAGE', pinned: true }, true, false],
    ['still loading, pinned', { type: undefined, pinned: true }, true, false],
  ])('%s', (_, change, top, bottom) => {
    const state = { ...base, ...change };
    expect(topToolbarShown(state)).toBe(top);
    expect(bottomToolbarShown(state)).toBe(bottom);
  });
});

describe('the padding of the pages', () => {
  const insets = { top: 48, bottom: 56.5 };
  it('lays the pages out between pinned toolbars', () => {
    expect(viewerPadding({ pinned: true, readerView: false }, insets)).toEqual({ paddingTop: 48, paddingBottom: 56.5 });
    expect(viewerPadding({ pinned: true, readerView: true }, insets)).toEqual({ paddingTop: 48, paddingBottom: 56.5 });
  });
  it('lets toolbars that come and go lie over the pages', () => {
    expect(viewerPadding({ pinned: false, readerView: false }, insets)).toEqual({ paddingTop: 0, paddingBottom: 0 });
  });
  it('keeps reader view on a small screen clear of the bottom bar and the top safe area only', () => {
    expect(viewerPadding({ pinned: false, readerView: true }, insets)).toEqual({
      paddingTop: 'env(safe-area-inset-top, 0px)',
      paddingBottom: 56.5,
    });
  });
});
