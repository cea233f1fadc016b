/*
 * The message bridge between the content page and the content-manager app in its frame. The page
 * publishes the user's state on outgoing streams, one per message type; what the app sends comes
 * in as Base64 JSON text and is handed to the incoming stream of its type.
 */

export const OUTGOING_TYPES = [
  'DUMMY',
  'CLOUD_STATE_UPDATE',
  'USER_STATE_UPDATE',
  'BOOKS_STATE_UPDATE',
  'TAG_STATE_UPDATE',
  'NETWORK_STATE_UPDATE',
  'READER_STATE_UPDATE',
  'CONTENT_STATE_UPDATE',
  'BOOK_ANNOTATIONS_STATE_UPDATE',
  'COMMENTS_STATE_UPDATE',
  'BOOKMARKS_STATE_UPDATE',
  'KNOWN_USERS_STATE_UPDATE',
  'USERPREF_STATE_UPDATE',
  'APP_CONFIG_STATE_UPDATE',
] as const;
export type OutgoingType = (typeof OUTGOING_TYPES)[number];

export const INCOMING_TYPES = [
  'READY',
  'HOME',
  'SEND_INFO',
  'CREATE_ANNOTATION',
  'DELETE_ANNOTATION',
  'UPDATE_ANNOTATION',
  'CREATE_BOOKMARK',
  'DELETE_BOOKMARK',
  'UPDATE_BOOKMARK',
  'CREATE_COMMENT',
  'DELETE_COMMENT',
  'UPDATE_COMMENT',
  'FETCH_ALL',
  'UPDATE_VIEW_STATE',
  'UPDATE_USERPREF_STATE',
  'UPDATE_CONTENT_STATE',
  'UPDATE_TAG',
  'UPDATE_BOOK',
  'UPDATE_CLOUD',
  'CREATE_READSTAT',
  'SET_SELECTION_MENU',
  'SET_TOUCH_MENU',
  'RELOAD',
  'IOS_URL_INTERCEPTOR_ON',
  'IOS_URL_INTERCEPTOR_OFF',
  'PRINT_HTML',
] as const;
export type IncomingType = (typeof INCOMING_TYPES)[number];

export interface BridgeMessage<T extends string = string> {
  type: T;
  payload: unknown;
}

type Listener = (payload: unknown) => void;

/** A stream of payloads: what is published reaches every listener subscribed at that moment. */
export interface Stream {
  publish(payload: unknown): void;
  subscribe(listener: Listener): () => void;
}

export function createStream(): Stream {
  const listeners = new Set<Listener>();
  return {
    publish: (payload) => {
      for (const listener of [...listeners]) listener(payload);
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export function createStreams<T extends string>(types: readonly T[]): Record<T, Stream> {
  return Object.fromEntries(types.map((type) => [type, createStream()])) as Record<T, Stream>;
}

/** Base64 to text, read as UTF-8 so that names with accents arrive whole. */
function decodeBase64Utf8(text: string): string {
  const binary = atob(text);
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

/** What the app sent, or nothing when the data is not Base64 JSON of a known type. */
export function decodeIncoming(data: unknown): BridgeMessage<IncomingType> | undefined {
  if (typeof data !== 'string') return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(decodeBase64Utf8(data));
  } catch {
    return undefined;
  }
  if (!parsed || typeof parsed !== 'object') return undefined;
  const { type, payload } = parsed as { type?: unknown; payload?: unknown };
  if (typeof type !== 'string' || !(INCOMING_TYPES as readonly string[]).includes(type)) return undefined;
  return { type: type as IncomingType, payload };
}

/** A message counts only when the frame's own window sent it from the content app's origin. */
export function isFromContentApp(event: Pick<MessageEvent, 'source' | 'origin'>, frameWindow: Window | null | undefined, contentOrigin: string): boolean {
  return !!frameWindow && event.source === frameWindow && event.origin === contentOrigin;
}

/**
 * The frame's address and the content app's origin. The configured host may carry its scheme
 * already (a development host on http); a bare host name is served over https.
 */
export function contentAppAddress(contentUrl: string): { origin: string; src: string } {
  const withScheme = /^[a-z][a-z0-9+.-]*:\/\//i.test(contentUrl) ? contentUrl : `https://${contentUrl}`;
  const origin = new URL(withScheme).origin;
  return { origin, src: `${origin}/?version=web&platform=android` };
}
