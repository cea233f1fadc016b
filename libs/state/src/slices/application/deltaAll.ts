import { apiRequest } from '../../http/apiRequest';
import { UP_TO_VERSION } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Annotation, Book, Bookmark, Cloud, Comment, Tag, User } from '../../records/storeRecords';
import { annotationsPlainActions } from '../annotations/annotationsSlice';
import { bookmarksPlainActions } from '../bookmarks/bookmarksSlice';
import { booksPlainActions } from '../books/booksSlice';
import { cloudsPlainActions } from '../clouds/cloudsSlice';
import { commentsPlainActions } from '../comments/commentsSlice';
import { tagsPlainActions } from '../tags/tagsSlice';
import { usersPlainActions } from '../users/usersSlice';
import { applicationPlainActions } from './applicationSlice';

interface DeltaAllResult {
  serverMillisec?: number;
  annotations?: Annotation[];
  bookmarks?: Bookmark[];
  books?: Book[];
  clouds?: Cloud[];
  tags?: Tag[];
  comments?: Comment[];
  users?: User[];
}

/**
 * The delta of every collection since the all mark. The lists are applied in a
 * fixed order through each slice's delta action; a failed answer leaves the
 * marks alone so the next poll asks again from the same place.
 */
export const getDeltaAll = createAppAsyncThunk('application/getDeltaAll', async (deltaArgs: { userEmail?: string } | void, api) => {
  const args = deltaArgs ?? {};
  const response = await apiRequest(api, {
    method: 'GET',
    path: '/api/v14/delta/all',
    query: {
      millisec: api.getState().ApplicationState.lastPoll.allServerMillisec,
      upToVersion: UP_TO_VERSION,
      userEmail: args.userEmail ?? '',
    },
  });
  if (!response.ok) throw new Error();
  const body = (await response.json()) as { result?: DeltaAllResult };
  const result = body.result ?? {};
  api.dispatch(annotationsPlainActions.deltaAnnotations(result.annotations ?? []));
  api.dispatch(bookmarksPlainActions.deltaBookmarks(result.bookmarks ?? []));
  api.dispatch(booksPlainActions.deltaBooks(result.books ?? []));
  api.dispatch(cloudsPlainActions.deltaClouds(result.clouds ?? []));
  api.dispatch(tagsPlainActions.deltaTags(result.tags ?? []));
  api.dispatch(commentsPlainActions.deltaComments(result.comments ?? []));
  api.dispatch(usersPlainActions.deltaUsers(result.users ?? []));
  api.dispatch(applicationPlainActions.setAllServerMilliSec(result.serverMillisec));
  return result.serverMillisec;
});
