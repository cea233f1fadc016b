/** The attribute that names an element for the tours; it may hold several names. */
export function tourTarget(...names: string[]): { 'data-tour': string } {
  return { 'data-tour': names.join(' ') };
}

const visibleArea = (element: Element) => {
  const box = element.getBoundingClientRect();
  if (!box.width || !box.height) return -1;
  const width = Math.max(0, Math.min(box.right, window.innerWidth) - Math.max(box.left, 0));
  const height = Math.max(0, Math.min(box.bottom, window.innerHeight) - Math.max(box.top, 0));
  return width * height;
};

const selectorFor = (name: string) => `[data-tour~="${name.replace(/["\\]/g, '\\$&')}"]`;

/**
 * The element with that name to point at: of those laid out (a box that is not empty), the one
 * with the largest visible area, else the first laid out.
 */
export function findTarget(name: string, accept?: (element: Element) => boolean, root: ParentNode = document): Element | undefined {
  let best: Element | undefined;
  let bestArea = -1;
  let firstLaidOut: Element | undefined;
  for (const element of root.querySelectorAll(selectorFor(name))) {
    if (accept) {
      try {
        if (!accept(element)) continue;
      } catch {
        continue;
      }
    }
    const area = visibleArea(element);
    if (area < 0) continue;
    firstLaidOut ??= element;
    if (area > bestArea) {
      best = element;
      bestArea = area;
    }
  }
  return bestArea > 0 ? best : firstLaidOut;
}

export function findFirstTarget(names: readonly (string | undefined)[], accept?: (element: Element) => boolean): Element | undefined {
  for (const name of names) {
    if (!name) continue;
    const found = findTarget(name, accept);
    if (found) return found;
  }
  return undefined;
}

/**
 * Waits up to `ms` for one of the names to be laid out, watching the page's elements and the
 * attributes that show, hide or rename them. Resolves with none when the time runs out or `signal`
 * aborts.
 */
export function waitForTarget(names: readonly (string | undefined)[], ms: number, accept?: (element: Element) => boolean, signal?: AbortSignal): Promise<Element | undefined> {
  const now = findFirstTarget(names, accept);
  if (now || ms <= 0) return Promise.resolve(now);
  return new Promise((resolve) => {
    let done = false;
    const finish = (found: Element | undefined) => {
      if (done) return;
      done = true;
      observer.disconnect();
      clearTimeout(timer);
      clearInterval(poll);
      signal?.removeEventListener('abort', abort);
      resolve(found);
    };
    const check = () => {
      const found = findFirstTarget(names, accept);
      if (found) finish(found);
    };
    const abort = () => finish(undefined);
    const observer = new MutationObserver(check);
    observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-tour', 'class', 'style', 'hidden'] });
    // Layout can change without a mutation (a style sheet or a transition ending).
    const poll = setInterval(check, 100);
    const timer = setTimeout(() => finish(findFirstTarget(names, accept)), ms);
    signal?.addEventListener('abort', abort);
  });
}
