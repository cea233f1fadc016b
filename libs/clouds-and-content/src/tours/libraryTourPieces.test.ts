// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { libraryContext, libraryTourPieces, setTourCloudId } from './libraryTourPieces';

const step = (pieceId: string, stepId: string) => libraryTourPieces.find((p) => p.id === pieceId)!.steps.find((s) => s.id === stepId)!;
const apiWith = (library: unknown, actions = { openTourCloud: vi.fn(), closeTourCloud: vi.fn() }) => ({
  hosts: { navigate: vi.fn(async () => {}), area: <T,>(name: string) => (name === 'library' ? (actions as T) : undefined) },
  context: { role: 'Student', platform: 'desktop' as const, library },
  actions,
});

describe('the library pieces as the engine runs them', () => {
  it('reads missing facts as an empty page, so gates that need books fail rather than throw', () => {
    expect(libraryContext({ role: 'Student', platform: 'desktop' }, false).library).toEqual({ clouds: 0, books: 0 });
    const bookTile = libraryTourPieces.find((p) => p.id === 'library.bookTile')!;
    expect(bookTile.when!({ role: 'Student', platform: 'desktop' })).toBe(false);
    expect(bookTile.when!({ role: 'Student', platform: 'desktop', library: { clouds: 1, books: 2 } })).toBe(true);
  });

  it('opens the tour cloud before a step inside it, and looks for its target only there', () => {
    const api = apiWith({ clouds: 2, books: 2 });
    step('library.bookTile', 'open').prepare!(api);
    expect(api.actions.openTourCloud).toHaveBeenCalledOnce();

    document.body.innerHTML = '<div data-cloud-id="a"><i id="in"></i></div><div data-cloud-id="b&quot;"><i id="out"></i></div>';
    const accept = step('library.bookTile', 'open').accept!;
    setTourCloudId('a');
    expect([accept(document.getElementById('in')!), accept(document.getElementById('out')!)]).toEqual([true, false]);
    setTourCloudId('b"');
    expect([accept(document.getElementById('in')!), accept(document.getElementById('out')!)]).toEqual([false, true]);
    setTourCloudId(undefined);
    expect(accept(document.getElementById('out')!)).toBe(true);
  });

  it('goes into the first readable PDF when the user moves on from "Into a book", and nowhere without one', async () => {
    const withPdf = apiWith({ clouds: 1, books: 1, firstPdf: { route: '/read/c1/b1', title: 'Demo Reader' } });
    await step('library.openBook', 'open').onNext!(withPdf);
    expect(withPdf.hosts.navigate).toHaveBeenCalledWith('/read/c1/b1');
    const without = apiWith({ clouds: 1, books: 1 });
    await step('library.openBook', 'open').onNext!(without);
    expect(without.hosts.navigate).not.toHaveBeenCalled();
  });

  it('lets the tour cloud follow the saved layout again when the tour ends', () => {
    const api = apiWith({ clouds: 1, books: 1 });
    for (const piece of libraryTourPieces) piece.onTourEnd!(api);
    expect(api.actions.closeTourCloud).toHaveBeenCalledTimes(libraryTourPieces.length);
  });
});
