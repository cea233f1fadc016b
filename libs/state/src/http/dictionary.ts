import type { AppThunk } from '../store/rootState';
import { apiRequest } from './apiRequest';

/**
 * Looks a word or phrase up in the platform's dictionary, with the signed-in user's token. The
 * answer is plain text, for the caller to read as it streams in.
 */
export function lookUpDictionary(text: string): AppThunk<Promise<Response>> {
  return (_dispatch, getState, extra) => apiRequest({ getState, extra }, { method: 'GET', path: '/api/v14/dictionary', query: { text } });
}
