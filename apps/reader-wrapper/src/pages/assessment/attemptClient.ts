import {
  ApiError,
  PublicError,
  type AssessmentContent,
  type AttemptAnswer,
  type QuillmereAssessment,
  type QuillmereAttempt,
  type UploadDoc,
} from '@quillmere/assessment-components/model';
import type { AttemptAction, AttemptUpdates } from '@quillmere/assessment-components';
import { isHttpError, vessaFetch } from '@quillmere/fetch-wrapper';

export type Send = (url: string, init: RequestInit) => Promise<Response>;

export const NOT_AUTHENTICATED = 'Not authenticated';
export const STUDENT_REQUIRED = 'Student user ID is required to save an attempt.';

/**
 * Sends a request through the application's fetch wrapper, which inside the shell takes the native
 * HTTP road and throws `HttpError` for a refusal; that error is turned back into a response, so
 * every caller reads a status and an error body the same way. Other failures propagate.
 */
export async function assessmentFetch(url: string, init: RequestInit, send: Send = vessaFetch as Send): Promise<Response> {
  try {
    return await send(url, init);
  } catch (error) {
    if (!isHttpError(error) || error.status < 200 || error.status > 599) throw error;
    return new Response(error.body === '' ? null : error.body, { status: error.status });
  }
}

type Json = Record<string, unknown>;
const isObject = (value: unknown): value is Json => typeof value === 'object' && value !== null && !Array.isArray(value);
const present = (...values: unknown[]) => values.find((value) => value !== undefined && value !== null);
const asText = (value: unknown) => (typeof value === 'string' ? value : JSON.stringify(value));

/** Reads a body as JSON; `undefined` for an empty body, `invalid` when it is not JSON. */
async function readPayload(response: Response): Promise<{ text: string; payload: unknown; invalid: boolean }> {
  const text = await response.text().catch(() => '');
  if (text === '') return { text, payload: undefined, invalid: false };
  try {
    return { text, payload: JSON.parse(text) as unknown, invalid: false };
  } catch {
    return { text, payload: undefined, invalid: true };
  }
}

/** The service's own refusal inside an answer: `result.error`, else `error`. */
function serviceErrorOf(payload: unknown): unknown {
  if (!isObject(payload)) return undefined;
  return present(isObject(payload.result) ? payload.result.error : undefined, payload.error);
}

const attemptFailure = (status: number, detail: unknown) =>
  new ApiError(`Attempt API request failed (${status}): ${asText(detail)}`);

/**
 * The service wraps every answer as {result: …}. An answer that is not JSON (a gateway's HTML
 * page), a refusal or a service error in a 2xx answer fails with the status and a detail.
 */
export async function unwrap(response: Response): Promise<unknown> {
  const statusText = response.statusText || 'unexpected response';
  const { payload, invalid } = await readPayload(response);
  if (invalid) throw attemptFailure(response.status, statusText);
  const serviceError = serviceErrorOf(payload);
  if (response.ok && serviceError === undefined) return isObject(payload) ? payload.result : undefined;
  const body = isObject(payload) ? payload : {};
  const result = isObject(body.result) ? body.result : {};
  const detail = present(result.error_description, body.error_description, body.detail, body.message, serviceError) ?? statusText;
  throw attemptFailure(response.status, detail);
}

/** The id of the student who owns an attempt; a missing or blank one refuses the save. */
export function requireStudentUserId(userId: unknown): string {
  if (typeof userId !== 'string' || userId.trim() === '') throw new PublicError(STUDENT_REQUIRED);
  return userId;
}

export function getAttemptStudentUserId(attempt: Pick<QuillmereAttempt, 'studentUserId' | 'userId'>): string {
  const owner = [attempt.studentUserId, attempt.userId].find((id) => typeof id === 'string' && id.trim() !== '');
  return requireStudentUserId(owner);
}

/** The text after the name's last ".", or the whole name without one. */
export function fileExt(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? fileName : fileName.slice(dot + 1);
}

export function toAssessmentContent(assessment: Pick<QuillmereAssessment, 'content' | 'learnerInstructions' | 'data'>): AssessmentContent {
  return {
    content: assessment.content ?? [],
    learnerInstructions: assessment.learnerInstructions,
    assessmentType: assessment.data?.assessmentType,
  };
}

const withoutUploadDocs = <T extends { uploadDocs?: unknown }>(item: T): Omit<T, 'uploadDocs'> => {
  const { uploadDocs: _uploadDocs, ...rest } = item;
  return rest;
};

export interface AttemptClientOptions {
  /** The API origin the service is reached at. */
  apiOrigin: string;
  send?: Send;
}

/** The host's client of the assessment service, with every request made through `assessmentFetch`. */
export function createAttemptClient({ apiOrigin, send }: AttemptClientOptions) {
  const headers = (accessToken: string, json: boolean): Record<string, string> => ({
    Authorization: `Bearer ${accessToken}`,
    Accept: 'application/json',
    ...(json ? { 'Content-Type': 'application/json' } : {}),
  });

  const token = (accessToken: string | undefined): string => {
    if (!accessToken) throw new PublicError(NOT_AUTHENTICATED);
    return accessToken;
  };

  const request = (accessToken: string | undefined, method: string, path: string, body?: unknown, extra: RequestInit = {}) =>
    assessmentFetch(
      `${apiOrigin}${path}`,
      { method, headers: headers(token(accessToken), body !== undefined), ...(body !== undefined ? { body: JSON.stringify(body) } : {}), ...extra },
      send,
    );

  const attemptPath = (id: string) => `/api/ab/wc/attempt/${encodeURIComponent(id)}`;

  /** A list answer; no result at all is an empty list. */
  const listOf = <T>(result: unknown, status: number): T[] => {
    if (result === undefined || result === null) return [];
    if (!Array.isArray(result)) throw attemptFailure(status, 'unexpected response');
    return result as T[];
  };

  return {
    async searchAttempts(accessToken: string | undefined, assessmentId: string, userId?: string): Promise<QuillmereAttempt[]> {
      const query = new URLSearchParams({ assessmentId });
      if (userId) query.set('userId', userId);
      const response = await request(accessToken, 'GET', `/api/ab/wc/attempt/search?${query}`);
      return listOf<QuillmereAttempt>(await unwrap(response), response.status);
    },

    async getAssessment(accessToken: string | undefined, assessmentId: string): Promise<QuillmereAssessment> {
      return (await unwrap(await request(accessToken, 'GET', `/api/ab/wc/assessment/${encodeURIComponent(assessmentId)}`))) as QuillmereAssessment;
    },

    /** Always asks the server: every save first reads the attempt as it stands there. */
    async getAttempt(accessToken: string | undefined, attemptId: string): Promise<QuillmereAttempt> {
      return (await unwrap(await request(accessToken, 'GET', attemptPath(attemptId), undefined, { cache: 'no-store' }))) as QuillmereAttempt;
    },

    async createAttempt(
      accessToken: string | undefined,
      assessmentId: string,
      userId: string,
      answers: AttemptAnswer[],
      submitted: boolean,
    ): Promise<QuillmereAttempt | undefined> {
      const owner = requireStudentUserId(userId);
      const body = [{ entity: 'Attempt', assessmentId, userId: owner, studentUserId: owner, answers, submitted }];
      const response = await request(accessToken, 'POST', '/api/ab/wc/attempt', body);
      return listOf<QuillmereAttempt>(await unwrap(response), response.status)[0];
    },

    async patchAttempt(
      accessToken: string | undefined,
      attemptId: string,
      studentUserId: string,
      updates: AttemptUpdates,
      action?: AttemptAction,
    ): Promise<QuillmereAttempt | undefined> {
      const owner = requireStudentUserId(studentUserId);
      const body = { ...updates, entity: 'Attempt', id: attemptId, ...(action ? { action } : {}), studentUserId: owner };
      return (await unwrap(await request(accessToken, 'PATCH', attemptPath(attemptId), body))) as QuillmereAttempt | undefined;
    },

    /**
     * The attempt page's own save: uploaded files travel by id only, so `uploadDocs` is left out
     * of the attempt and of each answer. A 204 answer has no body and gives nothing.
     */
    async updateAttempt(
      accessToken: string | undefined,
      attemptId: string,
      studentUserId: string,
      updates: AttemptUpdates,
      action?: AttemptAction,
    ): Promise<QuillmereAttempt | undefined> {
      const owner = requireStudentUserId(studentUserId);
      const changes = withoutUploadDocs(updates);
      const body = {
        ...changes,
        ...(changes.answers ? { answers: changes.answers.map(withoutUploadDocs) } : {}),
        entity: 'Attempt',
        id: attemptId,
        ...(action ? { action } : {}),
        studentUserId: owner,
      };
      const response = await request(accessToken, 'PATCH', attemptPath(attemptId), body);
      const { text, payload, invalid } = await readPayload(response);
      if (invalid && response.ok) throw new ApiError('Invalid attempt update response');
      const serviceError = serviceErrorOf(payload);
      if (!response.ok || serviceError !== undefined) {
        const json = isObject(payload) ? payload : {};
        const result = isObject(json.result) ? json.result : {};
        const detail = present(result.error_description, json.error_description, json.message, serviceError, json.errors, text || undefined);
        throw new ApiError(`Failed to update attempt (${response.status})${detail === undefined ? '' : `: ${asText(detail)}`}`);
      }
      return isObject(payload) ? (payload.result as QuillmereAttempt | undefined) : undefined;
    },

    async uploadAssessmentFile(accessToken: string | undefined, file: File): Promise<UploadDoc> {
      const query = new URLSearchParams({ fileName: file.name, fileExt: fileExt(file.name), mimeType: file.type || 'application/octet-stream' });
      const form = new FormData();
      form.append('file', file, file.name);
      const response = await assessmentFetch(
        `${apiOrigin}/api/v14/vet_upload/upload?${query}`,
        { method: 'POST', headers: headers(token(accessToken), false), body: form },
        send,
      );
      const { text, payload, invalid } = await readPayload(response);
      if (invalid && response.ok) throw new ApiError('Invalid file upload response');
      const serviceError = serviceErrorOf(payload);
      if (!response.ok || serviceError !== undefined) {
        const json = isObject(payload) ? payload : {};
        const detail = present(serviceError, json.detail, json.message, text || undefined);
        throw new ApiError(`Failed to upload file (${response.status})${detail === undefined ? '' : `: ${asText(detail)}`}`);
      }
      const result = isObject(payload) ? payload.result : undefined;
      if (!isObject(result) || typeof result.id !== 'string' || result.id.trim() === '') {
        throw new ApiError('Invalid file upload response: missing upload ID');
      }
      return result as UploadDoc;
    },
  };
}

export type AttemptClient = ReturnType<typeof createAttemptClient>;
