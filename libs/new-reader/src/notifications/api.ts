import { isHttpError } from '@quillmere/fetch-wrapper';
import { isActiveNotification, type Notification } from './parts';

export interface NotificationFeed {
  /** Active items, plus what was read or resolved in the last week, newest first. */
  items: Notification[];
  /** How many are neither read nor resolved. */
  activeCount: number;
}

/** A note a student shared with a cloud, waiting for the teacher's review. */
export interface ClassNote {
  id: string;
  author: string;
  book?: string;
  color?: string;
  text?: string;
  selectedText?: string;
  location?: { pageNumber?: number | null } | null;
  pageID_num?: number | null;
  visibleInClouds?: string[];
  moderation?: { status?: 'Pending' | 'Approved' | 'Rejected'; note?: string };
  revision?: number;
}

export interface NotificationsTransport {
  fetch(url: string, init: RequestInit): Promise<Response>;
  /** The platform's API origin. */
  origin: string;
  /** The signed-in user's access token. */
  token(): string | undefined;
}

export interface NotificationsApi {
  feed(): Promise<NotificationFeed>;
  /** Everything in the bell's list has been shown: the list of a book, or everything. */
  seen(bookId?: string): Promise<void>;
  /** Marks the news about a highlight read; answers how many were. */
  read(annotationId: string): Promise<number>;
  notesToReview(): Promise<ClassNote[]>;
}

const BASE = '/api/v14';

const parsed = (text: string): unknown => {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
};

const errorOf = (body: unknown): unknown => (body && typeof body === 'object' ? (body as { error?: unknown }).error : undefined);

const refusal = (status: number, body: unknown) => {
  const error = errorOf(body);
  return new Error(typeof error === 'string' && error ? error : `Request failed (${status})`);
};

async function call(transport: NotificationsTransport, path: string, init: RequestInit = {}): Promise<unknown> {
  const token = transport.token();
  const headers: Record<string, string> = { Accept: 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (init.body !== undefined) headers['Content-Type'] = 'application/json';
  let response: Response;
  try {
    response = await transport.fetch(`${transport.origin}${BASE}${path}`, { ...init, headers });
  } catch (failure) {
    // Inside the program the transport turns a refusal into an error that carries the answer.
    if (isHttpError(failure)) throw refusal(failure.status, parsed(failure.body));
    throw failure;
  }
  const body = parsed(await response.text().catch(() => ''));
  if (!response.ok) throw refusal(response.status, body);
  const error = errorOf(body);
  if (error) throw new Error(String(error));
  return body && typeof body === 'object' && 'result' in body ? (body as { result: unknown }).result : body;
}

const post = (body: unknown): RequestInit => ({ method: 'POST', body: JSON.stringify(body) });

export function createNotificationsApi(transport: NotificationsTransport): NotificationsApi {
  return {
    async feed() {
      const answer = (await call(transport, '/notifications')) as Partial<NotificationFeed> | null | undefined;
      const items = Array.isArray(answer?.items) ? answer.items : [];
      const activeCount = typeof answer?.activeCount === 'number' ? answer.activeCount : items.filter(isActiveNotification).length;
      return { items, activeCount };
    },
    async seen(bookId) {
      await call(transport, '/notifications/seen', post(bookId ? { bookId } : {}));
    },
    async read(annotationId) {
      const answer = (await call(transport, '/notifications/read', post({ target: { annotationId } }))) as { updated?: unknown } | null | undefined;
      return typeof answer?.updated === 'number' ? answer.updated : 0;
    },
    async notesToReview() {
      const answer = await call(transport, '/annotations/review');
      return Array.isArray(answer) ? (answer as ClassNote[]) : [];
    },
  };
}
