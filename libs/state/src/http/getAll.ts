import type { GetAllResult } from '../records/storeRecords';
import { apiRequest } from './apiRequest';
import { getAllResult } from './responses';
import type { StateServices } from './services';

export const UP_TO_VERSION = '3';

export type CollectionOptsKey =
  | 'userOpts'
  | 'bookOpts'
  | 'annotationOpts'
  | 'bookmarkOpts'
  | 'cloudOpts'
  | 'commentOpts'
  | 'tagOpts'
  | 'appStateOpts'
  | 'schoolCloudOpts';

const COLLECTION_OPTS: readonly CollectionOptsKey[] = [
  'userOpts',
  'bookOpts',
  'annotationOpts',
  'bookmarkOpts',
  'cloudOpts',
  'commentOpts',
  'tagOpts',
  'appStateOpts',
];

export interface CollectionOpts {
  get: boolean;
  offset?: number;
  limit?: number;
  order?: string;
  [extra: string]: unknown;
}

/** Arguments every full-load thunk passes through to the server. */
export interface LoadArgs {
  filterBookIds?: string[];
  userEmail?: string;
  offset?: number;
  limit?: number;
}

export function getAllBody(
  wanted: Partial<Record<CollectionOptsKey, Partial<CollectionOpts>>>,
  args: LoadArgs = {},
): Record<string, unknown> {
  const body: Record<string, unknown> = { upToVersion: UP_TO_VERSION };
  for (const key of COLLECTION_OPTS) body[key] = { get: false };
  for (const [key, opts] of Object.entries(wanted)) body[key] = { get: true, ...opts };
  if (args.filterBookIds !== undefined) body.filterBookIds = args.filterBookIds;
  if (args.userEmail !== undefined) body.userEmail = args.userEmail;
  return body;
}

/** One full load: POST "/api/qm/v14/get/all" asking only for the given collections. */
export async function fetchGetAll(
  api: { getState: () => unknown; extra: StateServices },
  what: string,
  wanted: Partial<Record<CollectionOptsKey, Partial<CollectionOpts>>>,
  args: LoadArgs = {},
): Promise<GetAllResult> {
  const response = await apiRequest(api, { method: 'POST', path: '/api/qm/v14/get/all', body: getAllBody(wanted, args) });
  return getAllResult<GetAllResult>(response, what);
}

/** Paging extras a list load passes along when the caller gives them. */
export function pageOpts(args: LoadArgs, order: string): Partial<CollectionOpts> {
  const opts: Partial<CollectionOpts> = { order };
  if (args.offset !== undefined) opts.offset = args.offset;
  if (args.limit !== undefined) opts.limit = args.limit;
  return opts;
}
