import { consoleLogger, type DeepLinkLogger } from './logger';
import { navigateFromDeepLink } from './navigateFromDeepLink';

export interface DeepLinkNavigatorDeps {
  /** Pushes a path onto the frame's router. */
  navigate: (path: string) => void;
  /** The native command that takes the pending reader link and leaves the slot empty. */
  getPendingDeepLink: () => Promise<string | null | undefined>;
  /** Whether the frame's first load has run for the current access token. */
  isBootstrapped: () => boolean;
  logger?: DeepLinkLogger;
}

export interface DeepLinkNavigator {
  /** A "reader-deep-link" event: opens the link now, or holds it until the frame is bootstrapped. */
  receive(link: string): void;
  /** The frame became bootstrapped: opens the held link, if any. */
  bootstrapped(): void;
  /**
   * The frame is bootstrapped and not refreshing (after the first load and after each refresh
   * that shows progress): opens a link that is still waiting in the native slot.
   */
  checkPending(): Promise<void>;
}

/**
 * Delivers reader links from the native side to the router.
 *
 * The native slot keeps every reader link until something takes it, including links that were
 * already opened from their event. Left alone, such a link would open a second time after the
 * next refresh. So after opening a link from its event, the navigator takes the slot itself and
 * drops what it holds when it is that same link; a different, newer link found there is opened,
 * since it would otherwise be lost if its own event was missed. Slot takes run one after another,
 * so a pending check and the take after an event never race each other.
 */
export function createDeepLinkNavigator(deps: DeepLinkNavigatorDeps): DeepLinkNavigator {
  const logger = deps.logger ?? consoleLogger;
  let queued: string | null = null;
  // The link last opened from an event whose copy in the native slot has not yet been taken.
  let openedFromEvent: string | null = null;
  let slotTakes: Promise<void> = Promise.resolve();

  const open = (link: string) => navigateFromDeepLink(link, deps.navigate, logger);

  function takeSlot(handle: (pending: string | null) => void): Promise<void> {
    slotTakes = slotTakes.then(async () => {
      try {
        handle((await deps.getPendingDeepLink()) || null);
      } catch (error) {
        logger.error('Error checking pending deep link:', error);
      }
    });
    return slotTakes;
  }

  function openFromEvent(link: string): void {
    open(link);
    openedFromEvent = link;
    void takeSlot((pending) => {
      const alreadyOpened = openedFromEvent;
      openedFromEvent = null;
      if (pending !== null && pending !== alreadyOpened) open(pending);
    });
  }

  return {
    receive(link) {
      const isBootstrapped = deps.isBootstrapped();
      logger.info('Reader deep link received', { isBootstrapped });
      if (isBootstrapped) {
        openFromEvent(link);
      } else {
        logger.info('App not bootstrapped yet, queuing deep link');
        queued = link;
      }
    },

    bootstrapped() {
      if (queued === null || !deps.isBootstrapped()) return;
      logger.info('App bootstrapped, processing the pending deep link');
      const link = queued;
      queued = null;
      openFromEvent(link);
    },

    checkPending() {
      if (!deps.isBootstrapped()) return Promise.resolve();
      return takeSlot((pending) => {
        logger.info('Pending deep link:', pending ? 'yes' : 'none');
        if (pending === null) return;
        if (pending === openedFromEvent) {
          openedFromEvent = null;
          return;
        }
        logger.info('Found pending deep link, navigating...');
        open(pending);
      });
    },
  };
}
