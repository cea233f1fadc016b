// The pieces of the fetch-wrapper tests that live outside the page: the local platform started in
// this process (so that faults and the request log are plain calls), a signed-in user's tokens
// taken through the stand-in browser as the program would take them, and the fetch wrapper
// bundled into one script for the program's page.

import { bundleForPage } from './support/bundle.mjs';
import { importTypeScript } from './support/typescript.mjs';

// The platform and its helpers are TypeScript; tsx loads them in this process.
const { startPlatform } = await importTypeScript('tests/platform/src/platform.ts');
const { signIn, refresh, student, decodePayload } = await importTypeScript('tests/platform/test/helpers.ts');
export { startPlatform, signIn, refresh, student, decodePayload };

// The page keeps its own copy of the wrapper with its own token provider, sign-in callback and
// outbox; local copies go to the shell's real SQLite database.
const entry = `
import {
  vessaFetch, isHttpError, setAccessTokenProvider, setOnAuthFailure, setOidcAuthorityUrl,
  setChangeQueue, setLocalMirror, createLocalStore, LOCAL_DATABASE,
  subscribeToOnlineState, getIsOnline, verifyOnlineStatus,
} from './libs/fetch-wrapper/src/index.ts';
import { Database } from '@quillmere/vessa-api';

const queued = [];
const onlineStates = [];
let authFailures = 0;
let nextToken;
const local = createLocalStore();
// The outbox is kept in the page; the local copy of a queued change is the shell's as it is for an accepted one.
setChangeQueue({
  enqueuePendingChange: async (change, mirror) => {
    queued.push(change);
    if (mirror) await local.mirror.apply(mirror);
  },
});
setLocalMirror(local.mirror);
setOnAuthFailure(() => void authFailures++);
setAccessTokenProvider(async () => nextToken);
subscribeToOnlineState((value) => onlineStates.push(value));

window.__qmFetchWrapper = {
  configure: (authority) => setOidcAuthorityUrl(authority),
  setNextToken: (token) => void (nextToken = token),
  async send(url, method, token, body) {
    try {
      const response = await vessaFetch(url, {
        method,
        headers: { Authorization: 'Bearer ' + token, 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { ok: true, status: response.status, body: await response.json() };
    } catch (error) {
      return { ok: false, name: error.name, message: error.message, status: isHttpError(error) ? error.status : null };
    }
  },
  /** The rows of a table of the local copy, or the error text when it cannot be read. */
  async rows(table) {
    try {
      const db = await Database.load(LOCAL_DATABASE);
      return (await db.select('SELECT id, data FROM "' + table + '" ORDER BY id', [])).map((row) => ({ id: row.id, data: JSON.parse(row.data) }));
    } catch (error) {
      return { error: String(error) };
    }
  },
  verifyOnlineStatus,
  state: () => ({ online: getIsOnline(), onlineStates: [...onlineStates], queued: [...queued], authFailures }),
};
`;

export const bundleFetchWrapper = () => bundleForPage(entry);
