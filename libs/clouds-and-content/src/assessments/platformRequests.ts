import { webViewFetch } from '@quillmere/fetch-wrapper';
import { latestAttempt, type AssessmentProgress, type OverviewAttempt } from './attemptStatus';
import { mapWithConcurrency } from './mapWithConcurrency';

/**
 * How the tiles reach the platform: the web view's own fetch with the user's token, outside the
 * fetch wrapper, so nothing of it is kept for offline use.
 */
export interface PlatformAccess {
  apiOrigin: string;
  accessToken: string | undefined;
  signal?: AbortSignal;
  fetch?: typeof fetch;
}

type Json = Record<string, unknown>;
const isObject = (value: unknown): value is Json => typeof value === 'object' && value !== null && !Array.isArray(value);

interface Answer {
  ok: boolean;
  status: number;
  /** The parsed body; undefined when empty. */
  payload: unknown;
  /** The body was there but was no JSON. */
  invalid: boolean;
}

async function request(access: PlatformAccess, path: string, body?: unknown): Promise<Answer> {
  if (!access.accessToken) throw new Error('Not authenticated');
  const send = access.fetch ?? webViewFetch();
  const response = await send(`${access.apiOrigin}${path}`, {
    method: body === undefined ? 'GET' : 'POST',
    headers: {
      Authorization: `Bearer ${access.accessToken}`,
      Accept: 'application/json',
      ...(body === undefined ? {} : { 'Content-Type': 'application/json' }),
    },
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    signal: access.signal,
  });
  const text = await response.text();
  if (text === '') return { ok: response.ok, status: response.status, payload: undefined, invalid: false };
  try {
    return { ok: response.ok, status: response.status, payload: JSON.parse(text) as unknown, invalid: false };
  } catch {
    return { ok: response.ok, status: response.status, payload: undefined, invalid: true };
  }
}

const serviceError = (payload: unknown) =>
  isObject(payload) && ((isObject(payload.result) && payload.result.error !== undefined) || payload.error !== undefined);

/** The answer's `result`; a refusal, a service error or a body that is no JSON fails with `failure`. */
async function resultOf(access: PlatformAccess, path: string, failure: string, body?: unknown): Promise<unknown> {
  const answer = await request(access, path, body);
  if (!answer.ok || answer.invalid || serviceError(answer.payload)) throw new Error(failure);
  return isObject(answer.payload) ? answer.payload.result : undefined;
}

const attemptSearchPath = (assessmentId: string, userId: string) =>
  `/api/ab/wc/attempt/search?${new URLSearchParams({ assessmentId, userId })}`;

/** A student's attempts at one assessment, for the student's own tile. */
export async function loadStudentAttempts(access: PlatformAccess, assessmentId: string, userId: string): Promise<OverviewAttempt[]> {
  const result = await resultOf(access, attemptSearchPath(assessmentId, userId), 'Failed to load assessment attempts');
  if (result === undefined || result === null) return [];
  if (!Array.isArray(result)) throw new Error('Invalid assessment attempts response');
  return result as OverviewAttempt[];
}

/** The whole assessment record a tile shows. */
export async function loadAssessmentRecord(access: PlatformAccess, assessmentId: string): Promise<Json> {
  const result = await resultOf(access, `/api/ab/wc/assessment/${encodeURIComponent(assessmentId)}`, 'Failed to load assessment');
  if (!isObject(result)) throw new Error('Invalid assessment response');
  return result;
}

export interface AssessmentGroupLoad {
  name: string;
  /** The published members, by `sortOrder` and then id. */
  assessmentIds: string[];
}

const SEARCH_PAGE_LIMIT = 200;

const memberSearch = (groupId: string, offset: number) => ({
  collection: 'assessments',
  limit: SEARCH_PAGE_LIMIT,
  offset,
  order: 'id',
  root: {
    joinMethod: 'and',
    children: [
      { key: 'deleted', valueType: 'Boolean', op: 'Equals', value: false },
      { key: 'assessmentGroupId', valueType: 'ObjectId', op: 'Equals', value: groupId },
      { key: 'lifecycleStatus', valueType: 'String', op: 'Equals', value: 'published' },
    ],
  },
});

/** A group's name and its published members, page by page, in the group's order. */
export async function loadAssessmentGroup(resourceId: string, access: PlatformAccess): Promise<AssessmentGroupLoad> {
  if (!access.accessToken) throw new Error('Not authenticated');
  const group = await request(access, `/api/qm/v14/assessment_group/${encodeURIComponent(resourceId)}`);
  if (!group.ok) throw new Error(`Failed to load assessment group (${group.status})`);
  if (serviceError(group.payload)) throw new Error('Failed to load assessment group');
  const record = isObject(group.payload) && 'result' in group.payload ? group.payload.result : group.payload;
  if (!isObject(record)) throw new Error('Invalid assessment group response');
  const name = typeof record.name === 'string' && record.name.trim() !== '' ? record.name : 'Assessment group';

  const members = new Map<string, number | undefined>();
  let offset = 0;
  for (;;) {
    const page = await request(access, '/api/qm/v14/search/advanced/assessment', memberSearch(resourceId, offset));
    if (!page.ok) throw new Error('Failed to load group assessments');
    const result = isObject(page.payload) ? page.payload.result : undefined;
    if (page.invalid || !isObject(page.payload) || page.payload.error !== undefined || !isObject(result)) {
      throw new Error('Invalid assessment search response');
    }
    if (!Array.isArray(result.items) || typeof result.moreAvailable !== 'boolean') throw new Error('Invalid assessment search response');
    for (const item of result.items as unknown[]) {
      if (!isObject(item) || typeof item.id !== 'string' || item.id.trim() === '') throw new Error('Invalid assessment group member');
      // The search is asked for exactly these; a server that answers more is not believed.
      if (item.assessmentGroupId !== resourceId || item.deleted === true || item.lifecycleStatus !== 'published') continue;
      members.set(item.id, typeof item.sortOrder === 'number' && Number.isFinite(item.sortOrder) ? item.sortOrder : undefined);
    }
    if (!result.moreAvailable) break;
    const next = result.nextOffset;
    if (typeof next !== 'number' || !Number.isInteger(next) || next <= offset) throw new Error('Invalid assessment search pagination');
    offset = next;
  }
  const assessmentIds = [...members.keys()].sort((a, b) => {
    const x = members.get(a);
    const y = members.get(b);
    if (x !== undefined && y !== undefined && x !== y) return x - y;
    if (x === undefined && y !== undefined) return 1;
    if (x !== undefined && y === undefined) return -1;
    return a.localeCompare(b);
  });
  return { name, assessmentIds };
}

export interface ClassResource {
  id: string;
  type: 'VETAssessment' | 'AssessmentGroup';
}

const PROGRESS_FAILURE = 'Unable to load class progress';

/**
 * The class progress: each resource to its assessments (a group through its members), each
 * assessment to a column, and each pair of column and student to the student's latest attempt.
 * Each stage keeps at most six requests open. An attempt that is not the student's own, or not
 * of the column's assessment, fails the whole load rather than being shown.
 */
export async function loadClassProgress(
  resources: readonly ClassResource[],
  studentIds: readonly string[],
  access: PlatformAccess,
): Promise<AssessmentProgress[]> {
  const perResource = await mapWithConcurrency(resources, async (resource) =>
    resource.type === 'AssessmentGroup' ? (await loadAssessmentGroup(resource.id, access)).assessmentIds : [resource.id],
  );
  const ids = [...new Set(perResource.flat())];

  const columns = await mapWithConcurrency(ids, async (id) => {
    const result = await resultOf(access, `/api/ab/wc/assessment/${encodeURIComponent(id)}`, PROGRESS_FAILURE);
    if (!isObject(result)) throw new Error('Invalid assessment response');
    const name = typeof result.name === 'string' && result.name.trim() !== '' ? result.name : 'Assessment';
    return { id, name, attempts: {} } as AssessmentProgress;
  });

  const cells = columns.flatMap((column) => studentIds.map((studentId) => ({ column, studentId })));
  const latest = await mapWithConcurrency(cells, async ({ column, studentId }) => {
    const result = await resultOf(access, attemptSearchPath(column.id, studentId), PROGRESS_FAILURE);
    if (result !== undefined && result !== null && !Array.isArray(result)) throw new Error('Invalid attempts response');
    const attempts = (result ?? []) as OverviewAttempt[];
    for (const attempt of attempts) {
      const owner = [attempt?.studentUserId, attempt?.userId].filter((id) => id !== undefined && id !== null && id !== '');
      if (!attempt?.id || attempt.assessmentId !== column.id || owner.some((id) => id !== studentId)) {
        throw new Error('Invalid attempt ownership');
      }
    }
    return latestAttempt(attempts);
  });
  cells.forEach(({ column, studentId }, index) => {
    column.attempts[studentId] = latest[index];
  });
  return columns;
}
