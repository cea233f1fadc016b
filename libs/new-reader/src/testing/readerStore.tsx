import { createQuillmereStore } from '@quillmere/state';
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';

export interface SentRequest {
  url: string;
  method: string;
  body: unknown;
}

function memoryStorage() {
  const items = new Map<string, string>();
  return {
    getItem: async (key: string) => items.get(key) ?? null,
    setItem: async (key: string, value: string) => void items.set(key, value),
    removeItem: async (key: string) => void items.delete(key),
  } as unknown as Storage;
}

/**
 * The application store with its server calls answered by `respond` (a 200 with an empty result
 * unless told), recording every request with its parsed body.
 */
export function readerStore(respond: (request: SentRequest) => Response | Promise<Response> = () => jsonAnswer({ result: {} })) {
  const requests: SentRequest[] = [];
  const fetch = async (url: string, init: RequestInit = {}) => {
    const request = { url, method: init.method ?? 'GET', body: typeof init.body === 'string' ? JSON.parse(init.body) : init.body };
    requests.push(request);
    return respond(request);
  };
  const { store } = createQuillmereStore({ fetch, storage: memoryStorage(), apiOrigin: 'http://api.test' });
  return { store, requests };
}

export function jsonAnswer(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

export type ReaderStore = ReturnType<typeof readerStore>['store'];

/** Renders `ui` on the store; `rerender` keeps the store around what it is given. */
export function renderWithStore(store: ReaderStore, ui: ReactNode) {
  const view = render(<Provider store={store}>{ui}</Provider>);
  return { ...view, rerender: (next: ReactNode) => view.rerender(<Provider store={store}>{next}</Provider>) };
}

/**
 * Gives the virtual lists a viewport: jsdom lays nothing out, so every element measures 0 by 0
 * and a virtual list would show no rows. Rows (the elements a virtual list numbers with
 * `data-index`) measure `row` pixels high, everything else `viewport`. Answers the function that
 * puts the real measure back.
 */
export function giveElementsSize({ viewport, row, width = 320 }: { viewport: number; row: number; width?: number }) {
  const proto = HTMLElement.prototype;
  const heightOf = (element: HTMLElement) => (element.hasAttribute('data-index') ? row : viewport);
  const sizes: Record<string, (element: HTMLElement) => number> = {
    clientHeight: heightOf,
    offsetHeight: heightOf,
    clientWidth: () => width,
    offsetWidth: () => width,
  };
  // Some of these live on Element, some on HTMLElement; the stand-ins go on HTMLElement and the
  // ones it had of its own come back afterwards.
  const own = Object.keys(sizes).map((name) => [name, Object.getOwnPropertyDescriptor(proto, name)] as const);
  for (const [name, size] of Object.entries(sizes)) {
    Object.defineProperty(proto, name, {
      configurable: true,
      get(this: HTMLElement) {
        return size(this);
      },
    });
  }
  return () => {
    for (const [name, descriptor] of own) {
      if (descriptor) Object.defineProperty(proto, name, descriptor);
      else delete (proto as unknown as Record<string, unknown>)[name];
    }
  };
}
