import type http from 'node:http';
import type { SeedAccount, StoredRecord } from '../seed/demo-school.ts';
import { applyCors, readBody, sendJson } from '../http-util.ts';
import { logEntryOf } from '../traffic.ts';
import { ApiRefusal, refuse } from './errors.ts';
import type { CollectionName, RecordStore } from './store.ts';
import { bearerToken, type AccessTokenVerifier } from './tokens.ts';
import { sendDictionary } from './dictionary.ts';
import { TRANSLATE_LANGUAGES, translateRequest, translateTexts } from './translate.ts';
import { synthesize, synthesizeRequest, voicesFor } from './speech.ts';

interface Call {
  url: URL;
  params: string[];
  user: SeedAccount;
  body: unknown;
  /** The body as it came; only a multipart upload is not read as JSON. */
  raw: Buffer;
  req: http.IncomingMessage;
  /** Adds what the server read from the request to its log entry. */
  note(details: Record<string, unknown>): void;
}

/** A handler's answer for "done, nothing to send": 204 without a body. */
const NO_CONTENT = Symbol('no content');

type Route = [method: string, path: RegExp, handler: (store: RecordStore, call: Call) => unknown | Promise<unknown>];

/** The full load's option keys and the answer lists they ask for. */
const FULL_LOAD_LISTS: [option: string, key: string, collection: CollectionName][] = [
  ['userOpts', 'users', 'users'],
  ['bookOpts', 'books', 'books'],
  ['annotationOpts', 'annotations', 'annotations'],
  ['bookmarkOpts', 'bookmarks', 'bookmarks'],
  ['cloudOpts', 'clouds', 'clouds'],
  ['commentOpts', 'comments', 'comments'],
  ['tagOpts', 'tags', 'tags'],
  ['appStateOpts', 'appStates', 'appStates'],
];

/** Per-collection delta paths and the singular key each answers under. */
const DELTA_KEYS: Record<string, [key: string, collection: CollectionName]> = {
  annotations: ['annotation', 'annotations'],
  comments: ['comment', 'comments'],
  bookmarks: ['bookmark', 'bookmarks'],
  books: ['book', 'books'],
  clouds: ['cloud', 'clouds'],
  tags: ['tag', 'tags'],
  users: ['user', 'users'],
};

interface ListOpts {
  get?: boolean;
  offset?: number;
  limit?: number;
  order?: string;
}

function page(records: StoredRecord[], opts: ListOpts): StoredRecord[] {
  let list = records;
  if (typeof opts.order === 'string' && opts.order !== '') {
    const desc = opts.order.startsWith('-');
    const field = desc ? opts.order.slice(1) : opts.order;
    list = [...list].sort((a, b) => {
      const x = String(a[field] ?? '');
      const y = String(b[field] ?? '');
      return (x < y ? -1 : x > y ? 1 : 0) * (desc ? -1 : 1);
    });
  }
  const offset = Number(opts.offset ?? 0) || 0;
  const limit = opts.limit === undefined ? undefined : Number(opts.limit);
  return list.slice(offset, limit === undefined ? undefined : offset + limit);
}

/**
 * A teacher may load another user's records by e-mail (the review of a student's notes); for
 * anybody else, naming another user is refused rather than silently answered with their own.
 */
function subjectUser(store: RecordStore, user: SeedAccount, email: unknown): SeedAccount {
  if (typeof email !== 'string' || email === '' || email === user.email) return user;
  if (user.role === 'Student') refuse(403, "Students may not load another user's records");
  return store.accounts.find((a) => a.email === email) ?? refuse(404, `No user with e-mail ${email}`);
}

function cloudPermissions(cloud: StoredRecord, user: SeedAccount) {
  const admin = (cloud.admins as string[]).includes(user.id);
  // The scope to fill the school's clouds reaches their content, not the clouds themselves.
  const fills = user.userScopes.includes('U_PopulateSchoolClouds') && cloud.institution === user.institution;
  return { cloudId: cloud.id, canEdit: admin, canAddContent: admin || fills || !cloud.addBookAdminOnly, canRemoveContent: admin || fills, canDelete: admin };
}

function fullLoad(store: RecordStore, { body, user }: Call) {
  const request = (body ?? {}) as Record<string, unknown>;
  const subject = subjectUser(store, user, request.userEmail);
  const filterBookIds = Array.isArray(request.filterBookIds) ? new Set(request.filterBookIds as string[]) : undefined;
  const result: Record<string, unknown> = { serverMillisec: store.now() };
  for (const [option, key, collection] of FULL_LOAD_LISTS) {
    const opts = request[option] as ListOpts | undefined;
    if (opts?.get !== true) continue;
    let records = store.visible(collection, subject.id);
    if (filterBookIds && (collection === 'annotations' || collection === 'bookmarks')) {
      records = records.filter((r) => filterBookIds.has(String(r.book ?? r.bookId)));
    }
    result[key] = page(records, opts);
  }
  const cloudLists: StoredRecord[] = [];
  if (Array.isArray(result.clouds)) cloudLists.push(...(result.clouds as StoredRecord[]));
  const schoolOpts = request.schoolCloudOpts as ListOpts | undefined;
  if (schoolOpts?.get === true) {
    result.schoolClouds = page(store.schoolClouds(subject.id), schoolOpts);
    cloudLists.push(...(result.schoolClouds as StoredRecord[]));
  }
  if ((request.cloudOpts as ListOpts | undefined)?.get === true || schoolOpts?.get === true) {
    result.cloudPermissions = Object.fromEntries(cloudLists.map((c) => [c.id, cloudPermissions(c, subject)]));
    result.permissions = { canAddCloud: subject.role !== 'Student' || subject.permissions.includes('AddUserClouds') };
  }
  return result;
}

function delta(store: RecordStore, call: Call, keys: string[]) {
  const millisec = Number(call.url.searchParams.get('millisec') ?? 0) || 0;
  const subject = subjectUser(store, call.user, call.url.searchParams.get('userEmail'));
  const result: Record<string, unknown> = { serverMillisec: store.now() };
  for (const name of keys) {
    const [singular, collection] = DELTA_KEYS[name];
    result[singular] = store.visible(collection, subject.id, millisec);
  }
  return result;
}

const idParam = (call: Call, name = 'id'): string =>
  call.url.searchParams.get(name) || refuse(400, `the query parameter ${name} is required`);

const record = (body: unknown) => (body && typeof body === 'object' && !Array.isArray(body) ? (body as StoredRecord) : undefined);

const OWN: Record<string, 'annotations' | 'comments' | 'bookmarks'> = {
  annotation: 'annotations',
  comment: 'comments',
  bookmark: 'bookmarks',
};

/** The origin the request was addressed to, for addresses the API hands out. */
const originOf = (req: http.IncomingMessage) => `http://${req.headers.host ?? '127.0.0.1'}`;

const pathId = (call: Call, index = 0) => decodeURIComponent(call.params[index]);

async function multipartFile(call: Call): Promise<File | null> {
  const type = call.req.headers['content-type'] ?? '';
  if (!type.startsWith('multipart/form-data')) return refuse(400, 'the body must be multipart form data');
  try {
    const form = await new Request('http://upload.invalid/', { method: 'POST', headers: { 'content-type': type }, body: new Uint8Array(call.raw) }).formData();
    const file = form.get('file');
    return typeof file === 'object' && file !== null ? (file as File) : null;
  } catch {
    return refuse(400, 'the multipart body could not be read');
  }
}

/** The assessment service under /api/ab/wc/, the answer-file upload and the group search. */
const assessmentRoutes: Route[] = [
  ['GET', /^\/api\/ab\/wc\/assessment\/([^/]+)$/, (store, call) => store.assessments.assessment(pathId(call), call.url.searchParams.get('expand'))],
  ['GET', /^\/api\/ab\/wc\/attempt\/search$/, (store, call) => store.assessments.searchAttempts(call.url.searchParams, call.user)],
  ['GET', /^\/api\/ab\/wc\/attempt\/all$/, (store) => store.assessments.allAttempts()],
  ['GET', /^\/api\/ab\/wc\/attempt\/([^/]+)$/, (store, call) => store.assessments.attempt(pathId(call), call.user)],
  [
    'PATCH',
    /^\/api\/ab\/wc\/attempt\/([^/]+)$/,
    (store, call) => {
      const saved = store.assessments.patch(pathId(call), call.body, call.user);
      return /return=minimal/i.test(String(call.req.headers.prefer ?? '')) ? NO_CONTENT : saved;
    },
  ],
  ['POST', /^\/api\/ab\/wc\/attempt$/, (store, call) => store.assessments.create(call.body, call.user)],
  [
    'POST',
    /^\/api\/v14\/vet_upload\/upload$/,
    async (store, call) => {
      const file = await multipartFile(call);
      const bytes = file ? Buffer.from(await file.arrayBuffer()) : Buffer.alloc(0);
      return store.assessments.upload(call.url.searchParams, file, call.user, originOf(call.req), bytes);
    },
  ],
  ['GET', /^\/api\/qm\/v14\/assessment_group\/([^/]+)$/, (store, call) => store.assessments.group(pathId(call))],
  ['POST', /^\/api\/qm\/v14\/search\/advanced\/assessment$/, (store, call) => store.assessments.search(record(call.body))],
];

const routes: Route[] = [
  ...assessmentRoutes,
  ['POST', /^\/api\/qm\/v14\/get\/all$/, fullLoad],
  [
    'GET',
    /^\/api\/v14\/delta\/all$/,
    (store, call) => {
      const result = delta(store, call, Object.keys(DELTA_KEYS));
      // Clients read this answer under plural keys, while per-collection deltas use singular ones;
      // both are sent so that either reading finds the records.
      for (const [plural, [singular]] of Object.entries(DELTA_KEYS)) result[plural] = result[singular];
      return result;
    },
  ],
  ['GET', /^\/api\/v14\/delta\/(annotations|comments|bookmarks|books|clouds|tags|users)$/, (store, call) => delta(store, call, [call.params[0]])],
  [
    'POST',
    /^\/api\/v14\/add\/(annotation|comment|bookmark)$/,
    (store, call) => {
      const saved = store.saveOwn(OWN[call.params[0]], record(call.body) ?? refuse(400, 'a JSON object is required'), call.user.id, 'add');
      return { id: saved.id, status: 'created' };
    },
  ],
  [
    'PUT',
    /^\/api\/v14\/update\/(annotation|comment|bookmark)$/,
    (store, call) => {
      const id = idParam(call);
      const body = record(call.body) ?? refuse(400, 'a JSON object is required');
      if (body.id !== undefined && body.id !== id) refuse(400, 'the body id differs from the query id');
      const saved = store.saveOwn(OWN[call.params[0]], { ...body, id }, call.user.id, 'update');
      return { id: saved.id, status: 'updated', revision: saved.revision };
    },
  ],
  [
    'DELETE',
    /^\/api\/v14\/delete\/(annotation|comment|bookmark|tag)$/,
    (store, call) => {
      const id = idParam(call);
      store.deleteOwn(call.params[0] === 'tag' ? 'tags' : OWN[call.params[0]], id, call.user.id);
      return { id, status: 'deleted' };
    },
  ],
  ['POST', /^\/api\/v14\/add\/cloud$/, (store, call) => ({ id: store.addCloud(record(call.body), call.user.id).id })],
  [
    'PUT',
    /^\/api\/v14\/update\/cloud$/,
    (store, call) => ({ id: store.updateCloud(idParam(call, 'cloudId'), record(call.body), call.user.id).id, status: 'updated' }),
  ],
  [
    'DELETE',
    /^\/api\/v14\/delete\/cloud$/,
    (store, call) => {
      const id = idParam(call, 'cloudId');
      store.deleteCloud(id, call.user.id);
      return { id, status: 'deleted' };
    },
  ],
  ['POST', /^\/api\/v14\/add\/tag$/, (store, call) => store.saveTag(record(call.body), call.user.id)],
  ['PUT', /^\/api\/v14\/update\/tag$/, (store, call) => store.saveTag(record(call.body), call.user.id)],
  ['PUT', /^\/api\/v14\/update\/app_state$/, (store, call) => store.writeAppStates(call.body, call.user.id)],
  ['PUT', /^\/api\/v14\/update\/book_epub_pages\/wc$/, (store, call) => (store.setEpubPages(record(call.body)), { status: 'updated' })],
  ['POST', /^\/api\/v14\/add\/statistics$/, (store, call) => ({ count: store.appendOwned('statistics', call.body, call.user.id) })],
  ['POST', /^\/api\/v14\/user_activity$/, (store, call) => ({ count: store.appendOwned('userActivity', call.body, call.user.id) })],
  [
    'POST',
    /^\/api\/v14\/book_page_statistics$/,
    (store, call) => {
      // Pages read per book and page, from the statistics the user's own reader sent.
      const request: StoredRecord | Record<string, unknown> = record(call.body) ?? {};
      const bookIds = new Set([request.bookID, request.bookId, ...((request.bookIds as string[]) ?? [])].filter(Boolean));
      const counts = new Map<string, { bookID: string; page: number; reads: number }>();
      for (const s of store.visible('statistics', call.user.id)) {
        if (bookIds.size > 0 && !bookIds.has(s.bookID)) continue;
        const key = `${s.bookID}:${s.page}`;
        const held = counts.get(key) ?? { bookID: String(s.bookID), page: Number(s.page), reads: 0 };
        held.reads += 1;
        counts.set(key, held);
      }
      return [...counts.values()];
    },
  ],
  [
    'GET',
    /^\/api\/v14\/user_scope_params$/,
    (_store, { user }) =>
      user.userScopes.includes('U_Publisher_Author') ? { U_Publisher_Author: { publishers: ['Demo Press'] } } : {},
  ],
  ['GET', /^\/api\/v14\/translate\/languages$/, () => TRANSLATE_LANGUAGES],
  [
    'POST',
    /^\/api\/v14\/translate$/,
    (store, call) => {
      const request = translateRequest(call.body);
      call.note({ texts: request.texts, target: request.target, cache: request.cache });
      return translateTexts(store, call.user, request);
    },
  ],
  ['GET', /^\/api\/v14\/speech\/voices$/, (_store, call) => voicesFor(call.url.searchParams.get('lang') ?? '')],
  [
    'POST',
    /^\/api\/v14\/speech\/synthesize$/,
    (store, call) => {
      const request = synthesizeRequest(call.body);
      call.note({ text: request.text, voiceId: request.voiceId, cache: request.cache });
      return synthesize(store, call.user, request, store.uploadsOrigin);
    },
  ],
  ['GET', /^\/api\/v14\/notifications$/, (store, call) => store.notifications.feed(call.user.id)],
  [
    'POST',
    /^\/api\/v14\/notifications\/seen$/,
    (store, call) => {
      const bookId = record(call.body)?.bookId;
      return { updated: store.notifications.seen(call.user.id, typeof bookId === 'string' && bookId ? bookId : undefined) };
    },
  ],
  [
    'POST',
    /^\/api\/v14\/notifications\/read$/,
    (store, call) => {
      const annotationId = (record(call.body)?.target as { annotationId?: unknown } | undefined)?.annotationId;
      if (typeof annotationId !== 'string' || !annotationId) refuse(400, 'target.annotationId is required');
      return { updated: store.notifications.read(call.user.id, annotationId as string) };
    },
  ],
  ['GET', /^\/api\/v14\/annotations\/review$/, (store, call) => store.notesToReview(call.user)],
  ['POST', /^\/api\/v14\/annotations\/([^/]+)\/review$/, (store, call) => store.review(decodeURIComponent(call.params[0]), call.user, record(call.body))],
  [
    'POST',
    /^\/api\/v14\/annotations\/review-all$/,
    (store, call) => {
      const body: Record<string, unknown> = record(call.body) ?? {};
      const expected = (body.expectedRevisions ?? {}) as Record<string, number>;
      let approved = 0;
      let skipped = 0;
      for (const id of (body.ids as string[]) ?? []) {
        try {
          // A note decided since the list was shown is left as it was decided.
          const held = store.reviewable(id, call.user);
          if ((held.moderation as { status?: string } | undefined)?.status !== 'Pending') {
            skipped++;
            continue;
          }
          store.review(id, call.user, { id, decision: 'approve', expectedRevision: expected[id] ?? 0 });
          approved++;
        } catch (err) {
          if (err instanceof ApiRefusal && err.status === 403) throw err;
          skipped++;
        }
      }
      return { approved, skipped };
    },
  ],
];

routes.push(
  [
    'POST',
    /^\/api\/qm\/v14\/update\/book\/wc$/,
    (store, call) => ({ id: store.createOwnBook(record(call.body), call.user.id).id, status: 'created' }),
  ],
  [
    'PUT',
    /^\/api\/qm\/v14\/update\/book\/wc$/,
    (store, call) => {
      const id = idParam(call, 'bookId');
      const body = record(call.body);
      if (body?.id !== undefined && body.id !== id) refuse(400, 'the body id differs from the query id');
      return { id: store.updateOwnBook(id, body, call.user.id).id, status: 'updated' };
    },
  ],
  [
    'PUT',
    /^\/api\/qm\/v14\/update\/book\/deleted$/,
    (store, call) => {
      const flag = call.url.searchParams.get('deleted');
      if (flag !== 'true' && flag !== 'false') refuse(400, 'the query parameter deleted must be true or false');
      return { id: store.setOwnBookDeleted(idParam(call, 'bookId'), flag === 'true', call.user.id).id, status: 'updated' };
    },
  ],
  [
    'POST',
    /^\/api\/qm\/v14\/upload\/book$/,
    // What the user sent is kept, to be served back from the content host.
    async (store, call) => {
      const query = call.url.searchParams;
      const mimeType = query.get('mimeType') || refuse(400, 'the query parameter mimeType is required');
      const fileExtension = query.get('fileExtension') || refuse(400, 'the query parameter fileExtension is required');
      const resourceType = query.get('qmsResourceType');
      if (resourceType !== 'Bookbytes' && resourceType !== 'Thumbnail') return refuse(400, 'qmsResourceType must be Bookbytes or Thumbnail');
      const file = await multipartFile(call);
      if (!file) return refuse(400, 'the form field "file" is required');
      const bytes = Buffer.from(await file.arrayBuffer());
      if (bytes.length === 0) refuse(400, 'the file is empty');
      if (bytes.length > store.switches.uploadLimitBytes) refuse(413, `the file is larger than ${store.switches.uploadLimitBytes} bytes`);
      const saved = store.saveUpload({ owner: call.user.id, bytes, mimeType, fileExtension, resourceType, fileName: file.name });
      return { userUploadId: saved.id };
    },
  ],
);

export interface ApiHandlerOptions {
  store: () => RecordStore;
  verifier: AccessTokenVerifier;
}

/** Answers the REST API: Bearer token first, then the route, every answer under `result`. */
export function createApiHandler({ store, verifier }: ApiHandlerOptions) {
  return async (req: http.IncomingMessage, res: http.ServerResponse): Promise<void> => {
    if (applyCors(req, res)) return;
    const url = new URL(req.url ?? '/', 'http://api.invalid');
    const method = req.method ?? 'GET';
    // Uploaded files are fetched by their secret address, as from a file store: no token.
    const file = /^\/files\/([0-9a-f]{32})\//.exec(url.pathname);
    if (file && (method === 'GET' || method === 'HEAD')) {
      const held = store().assessments.files.get(file[1]);
      if (!held) return sendJson(res, 404, { error: 'No such file' });
      res.writeHead(200, { 'Content-Type': String(held.doc.mimeType), 'Content-Length': held.bytes.length });
      res.end(method === 'HEAD' ? undefined : held.bytes);
      return;
    }
    // The dictionary answers plain text, streamed, rather than a JSON envelope.
    const dictionary = url.pathname === '/api/v14/dictionary';
    const candidates = routes.filter(([, path]) => path.test(url.pathname));
    if (candidates.length === 0 && !dictionary) return sendJson(res, 404, { error: `No endpoint ${url.pathname}` });
    const route = candidates.find(([m]) => m === method);
    if (!route && !(dictionary && method === 'GET')) return sendJson(res, 405, { error: `${method} is not allowed on ${url.pathname}` });

    const token = bearerToken(req.headers.authorization);
    let user: SeedAccount | undefined;
    if (token) {
      try {
        const payload = await verifier.verify(token);
        user = store().account(String(payload.sub));
      } catch {
        user = undefined;
      }
    }
    if (!user) {
      res.setHeader('WWW-Authenticate', `Bearer error="invalid_token"`);
      return sendJson(res, 401, { error: token ? 'The access token is not valid' : 'An access token is required' });
    }

    if (!route) return sendDictionary(url, res);

    const raw = await readBody(req);
    let body: unknown;
    if (raw.length > 0 && !(req.headers['content-type'] ?? '').startsWith('multipart/form-data')) {
      try {
        body = JSON.parse(raw.toString('utf8'));
      } catch {
        return sendJson(res, 400, { error: 'The body is not valid JSON' });
      }
    }
    // The assessment service's requests keep their body in the log, for tests that read what was saved.
    const entry = logEntryOf(req);
    if (entry && body !== undefined && url.pathname.startsWith('/api/ab/wc/')) entry.body = body;
    try {
      const params = route[1].exec(url.pathname)!.slice(1);
      const note = (details: Record<string, unknown>) => {
        const entry = logEntryOf(req);
        if (entry) entry.details = { ...entry.details, ...details };
      };
      const result = await route[2](store(), { url, params, user, body, raw, req, note });
      if (result === NO_CONTENT) {
        res.writeHead(204);
        res.end();
        return;
      }
      sendJson(res, 200, { result });
    } catch (err) {
      if (err instanceof ApiRefusal) return sendJson(res, err.status, { error: err.message });
      throw err;
    }
  };
}
