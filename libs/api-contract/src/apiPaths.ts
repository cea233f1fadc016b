import { buildValues } from '@quillmere/common';

/** The three path families of the platform's REST API. */
export const API_V14 = '/api/v14/';
export const API_QM_V14 = '/api/qm/v14/';
export const API_AB_WC = '/api/ab/wc/';

export const GET_ALL_PATH = `${API_QM_V14}get/all`;
export const DELTA_PATH = `${API_V14}delta/`;

export type RecordChangeAction = 'add' | 'update' | 'delete';

/** The path of a change to a record, such as "/api/v14/update/annotation". */
export function recordChangePath(action: RecordChangeAction, entity: string): string {
  return `${API_V14}${action}/${entity}`;
}

/**
 * The full URL of an API path: the build's API origin (empty in a build that
 * calls the page's own origin) followed by the path.
 */
export function apiUrl(path: string, origin: string = buildValues.USE_ABSOLUTE_PATH): string {
  return `${origin.replace(/\/+$/, '')}${path}`;
}
