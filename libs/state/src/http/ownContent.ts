import { apiUrl } from './apiRequest';

async function readJson(response: Response): Promise<Record<string, unknown> | undefined> {
  try {
    const body: unknown = await response.json();
    return body && typeof body === 'object' ? (body as Record<string, unknown>) : undefined;
  } catch {
    return undefined;
  }
}

/** The `result` of an own-content call, or an error naming what failed and why. */
async function ownContentResult(response: Response, what: string): Promise<Record<string, unknown> | undefined> {
  const body = await readJson(response);
  const result = body?.result as Record<string, unknown> | undefined;
  const reason = body?.error ?? result?.error;
  if (response.status < 200 || response.status > 299 || !body || reason !== undefined) {
    const text = typeof reason === 'string' && reason !== '' ? reason : undefined;
    throw new Error(text ? `${what}: ${text}` : `${what} failed. Please try again.`);
  }
  return result;
}

export interface OwnContentTransport {
  fetch: (input: string, init?: RequestInit) => Promise<Response>;
  apiOrigin: string;
}

export interface UploadFileOptions {
  mimeType: string;
  fileExtension: string;
  resourceType: 'Bookbytes' | 'Thumbnail';
  fileName?: string;
  signal?: AbortSignal;
}

/** Puts a file into the user's own content and answers the upload's id. */
export async function uploadFile(
  transport: OwnContentTransport,
  token: string,
  file: Blob,
  options: UploadFileOptions,
): Promise<string> {
  const what = 'Uploading the file';
  const form = new FormData();
  if (options.fileName !== undefined) form.append('file', file, options.fileName);
  else form.append('file', file);
  const response = await transport.fetch(
    apiUrl(transport.apiOrigin, '/api/qm/v14/upload/book', {
      mimeType: options.mimeType,
      fileExtension: options.fileExtension,
      qmsResourceType: options.resourceType,
    }),
    // No content type of our own: the form sets it with its boundary.
    { method: 'POST', headers: { Authorization: `Bearer ${token}` }, body: form, signal: options.signal },
  );
  const id = (await ownContentResult(response, what))?.userUploadId;
  if (typeof id !== 'string' || id === '') throw new Error(`${what} failed. Please try again.`);
  return id;
}

export interface OwnContentItem {
  cloudIds: string[];
  title: string;
  /** Sent when the user wrote one: the item keeps it as its description. */
  description?: string;
  type: 'EBook' | 'Media';
  options?: { printable?: boolean; comments?: boolean };
  bookbytesUploadId?: string;
  thumbnailUploadId?: string;
  downloadURI?: string;
}

/** Saves an uploaded file as a book of the user's own content and answers its id. */
export async function saveOwnContent(transport: OwnContentTransport, token: string, item: OwnContentItem): Promise<string> {
  const what = 'Saving it to your content';
  const response = await transport.fetch(apiUrl(transport.apiOrigin, '/api/qm/v14/update/book/wc'), {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({
      cloudIds: item.cloudIds,
      title: item.title,
      ...(item.description ? { description: item.description } : {}),
      type: item.type,
      options: { printable: item.options?.printable ?? false, comments: item.options?.comments ?? false },
      bookbytesUploadId: item.bookbytesUploadId,
      thumbnailUploadId: item.thumbnailUploadId,
      downloadURI: item.downloadURI,
    }),
  });
  const id = (await ownContentResult(response, what))?.id;
  if (typeof id !== 'string' || id === '') throw new Error(`${what} failed. Please try again.`);
  return id;
}

/** Changes an item of the user's own content: its record with `cloudAction` "replace", or "delete" to take it out of clouds. */
export async function updateOwnContent(transport: OwnContentTransport, token: string, bookId: string, body: Record<string, unknown>): Promise<Record<string, unknown> | undefined> {
  const response = await transport.fetch(apiUrl(transport.apiOrigin, '/api/qm/v14/update/book/wc', { bookId }), {
    method: 'PUT',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return ownContentResult(response, 'Failed to submit content data');
}

/** Marks an item of the user's own content deleted, or not. */
export async function setOwnContentDeleted(transport: OwnContentTransport, token: string, bookId: string, deleted: boolean): Promise<Record<string, unknown> | undefined> {
  const response = await transport.fetch(apiUrl(transport.apiOrigin, '/api/qm/v14/update/book/deleted', { bookId, deleted: String(deleted) }), {
    method: 'PUT',
    headers: { Authorization: `Bearer ${token}` },
  });
  return ownContentResult(response, 'Failed to update book deleted status');
}
