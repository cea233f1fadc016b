import { describe, expect, it, vi } from 'vitest';
import { createDeepLinkNavigator } from './deepLinkNavigator';
import { recordingLogger } from './test/recordingLogger';

const LINK_A = 'quillmere:///read/c/a?p=4';
const LINK_B = 'quillmere:///read/c/b';

/**
 * A frame with a native slot that behaves like the program's: a reader link is stored before its
 * event goes out, and only a take empties the slot.
 */
function frame({ bootstrapped = true } = {}) {
  let slot: string | null = null;
  let isBootstrapped = bootstrapped;
  const navigate = vi.fn<(path: string) => void>();
  const getPendingDeepLink = vi.fn(async () => {
    const taken = slot;
    slot = null;
    return taken;
  });
  const { logger, lines } = recordingLogger();
  const navigator = createDeepLinkNavigator({ navigate, getPendingDeepLink, isBootstrapped: () => isBootstrapped, logger });
  return {
    navigator,
    navigate,
    getPendingDeepLink,
    lines,
    /** The native side: store, then emit. */
    deliver(link: string) {
      slot = link;
      navigator.receive(link);
    },
    /** A link stored while nobody listened (the event was missed). */
    storeOnly(link: string) {
      slot = link;
    },
    slot: () => slot,
    setBootstrapped(value: boolean) {
      isBootstrapped = value;
    },
  };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const routes = (navigate: ReturnType<typeof vi.fn>) => navigate.mock.calls.map(([path]) => path);

describe('createDeepLinkNavigator', () => {
  it('opens a link at once when bootstrapped, and not again after the next refresh', async () => {
    const f = frame();
    f.deliver(LINK_A);
    expect(routes(f.navigate)).toEqual(['/read/c/a?p=4']);
    await settle();
    expect(f.slot()).toBeNull();

    await f.navigator.checkPending();
    expect(routes(f.navigate)).toEqual(['/read/c/a?p=4']);
    expect(f.lines).toEqual(['info Reader deep link received {"isBootstrapped":true}', 'info Pending deep link: none']);
  });

  it('holds links until bootstrapped and opens only the latest, once', async () => {
    const f = frame({ bootstrapped: false });
    f.deliver(LINK_A);
    f.deliver(LINK_B);
    f.navigator.bootstrapped();
    expect(f.navigate).not.toHaveBeenCalled();

    f.setBootstrapped(true);
    f.navigator.bootstrapped();
    // The frame asks for the pending link as soon as the first load's first try has finished.
    await f.navigator.checkPending();
    f.navigator.bootstrapped();
    await f.navigator.checkPending();

    expect(routes(f.navigate)).toEqual(['/read/c/b']);
    expect(f.lines.slice(0, 5)).toEqual([
      'info Reader deep link received {"isBootstrapped":false}',
      'info App not bootstrapped yet, queuing deep link',
      'info Reader deep link received {"isBootstrapped":false}',
      'info App not bootstrapped yet, queuing deep link',
      'info App bootstrapped, processing the pending deep link',
    ]);
  });

  it('drops the slot copy even when the pending check takes it before the event path does', async () => {
    const f = frame();
    f.deliver(LINK_A);
    const check = f.navigator.checkPending();
    await check;
    await settle();
    await f.navigator.checkPending();
    expect(routes(f.navigate)).toEqual(['/read/c/a?p=4']);
  });

  it('opens a link found only in the slot after a refresh', async () => {
    const f = frame();
    f.storeOnly(LINK_B);
    await f.navigator.checkPending();
    expect(routes(f.navigate)).toEqual(['/read/c/b']);
    expect(f.lines).toEqual(['info Pending deep link: yes', 'info Found pending deep link, navigating...']);
  });

  it('opens a newer link found in the slot after an event, since its own event may be lost', async () => {
    const f = frame();
    f.deliver(LINK_A);
    f.storeOnly(LINK_B);
    await settle();
    expect(routes(f.navigate)).toEqual(['/read/c/a?p=4', '/read/c/b']);
  });

  it('opens the same link again when it is delivered again', async () => {
    const f = frame();
    f.deliver(LINK_A);
    await settle();
    f.deliver(LINK_A);
    await settle();
    await f.navigator.checkPending();
    expect(routes(f.navigate)).toEqual(['/read/c/a?p=4', '/read/c/a?p=4']);
  });

  it('does not ask the slot before the frame is bootstrapped', async () => {
    const f = frame({ bootstrapped: false });
    f.storeOnly(LINK_A);
    await f.navigator.checkPending();
    expect(f.getPendingDeepLink).not.toHaveBeenCalled();
    expect(f.slot()).toBe(LINK_A);
  });

  it('logs a failing slot take and keeps working', async () => {
    const f = frame();
    f.getPendingDeepLink.mockRejectedValueOnce('no bridge');
    await f.navigator.checkPending();
    f.storeOnly(LINK_B);
    await f.navigator.checkPending();
    expect(f.lines).toContain('error Error checking pending deep link: no bridge');
    expect(routes(f.navigate)).toEqual(['/read/c/b']);
  });
});
