import { readFileSync } from 'node:fs';
import type http from 'node:http';
import { createContentHandler } from './content/server.ts';
import { speechState } from './api/speech.ts';
import { ensureFixtures, ensurePictureBook, FIXTURE_FILES, PICTURE_BOOK_FILE } from './fixtures/index.ts';
import { listen, readJson, sendJson, setCorsHeaders, type Handler, type RunningServer } from './http-util.ts';
import { CLIENT_IDS, DEFAULT_BROWSER_ORIGINS, DESKTOP_OAUTH_BASE, EDITION_OAUTH_BASE, SCOPE } from './identity/clients.ts';
import { createIdentity } from './identity/provider.ts';
import { createApiHandler } from './api/server.ts';
import { RecordStore, type CollectionName, type PlatformSwitches } from './api/store.ts';
import { createAccessTokenVerifier } from './api/tokens.ts';
import { identityFaults, type IdentityPreset } from './presets.ts';
import { seedAnnotations, type AnnotationSeed } from './seed/annotations.ts';
import { demoSchool, SEED_PRESETS, type DemoSchool, type SeedPreset } from './seed/demo-school.ts';
import { Traffic, type FaultRule, type LogFilter, type ServerName } from './traffic.ts';
import { makeUpdateFixtures, type UpdatePackage } from './updates/fixtures.ts';
import { ensureUpdateKeys, type UpdateKeys } from './updates/keys.ts';
import { createUpdateHost, type Release } from './updates/server.ts';
import type { StoredNotification } from './api/notifications.ts';

export interface PlatformOptions {
  /** 0 (the default) picks a free port. */
  apiPort?: number;
  idpPort?: number;
  /**
   * The program's file cache only intercepts files on localhost port 4200 or 4300; pass 4300
   * when the program must cache the books. The default 0 picks a free port.
   */
  contentPort?: number;
  /** Lifetime of access tokens; short values exercise renewal. Default one hour. */
  accessTokenTtlSeconds?: number;
  /** Web origins beyond the defaults that may sign in and call the API from a page. */
  browserOrigins?: string[];
  /** Prints each request to standard error. */
  verbose?: boolean;
  /** The HTTPS listener of the update endpoint and its packages; 0 (the default) picks a free port. */
  updatesPort?: number;
  /** What the good update packages install; a small stand-in program by default. */
  updateProgram?: Buffer;
  /** Seeds the large picture book (about 100 MB, made on first use) for benchmarks. */
  pictureBook?: boolean;
  /** Seeds every account's answer to the guided tours' first-visit offer (see `demoSchool`). */
  tourOfferAnswered?: boolean;
}

export interface PlatformUrls {
  /** The API origin (build value USE_ABSOLUTE_PATH). */
  api: string;
  /** The identity provider's authority and issuer (build value ACCOUNTS_AUTHORITY). */
  authority: string;
  /** The content host's origin (build value CONTENT_APP_HOST). */
  content: string;
  /** Base of the admin API that scripts faults and reads the request log. */
  admin: string;
  /** The update endpoint's HTTPS origin (127.0.0.1; "localhost" on the same port is another origin). */
  updates: string;
}

export interface Platform {
  urls: PlatformUrls;
  clients: typeof CLIENT_IDS;
  seed: DemoSchool;
  /** The records as the server holds them now; replaced by `reset`. */
  store(): RecordStore;
  log: {
    requests(filter?: LogFilter): ReturnType<Traffic['requests']>;
    waitFor: Traffic['waitForRequest'];
    clear(): void;
  };
  faults: {
    add(rule: FaultRule): number;
    identity(preset: IdentityPreset): number;
    remove(id: number): boolean;
    clear(server?: ServerName): void;
    list(): ReturnType<Traffic['listFaults']>;
  };
  /** Releases on the update endpoint and this run's signed packages. */
  updates: {
    publish(release: Release): void;
    clear(): void;
    releases(): Release[];
    packages(): Record<string, UpdatePackage>;
    /** Signs new packages that install `program`. */
    setProgram(program: Buffer): void;
    keys: UpdateKeys;
  };
  /** Writes one answer's notes on an attempt, as a trainer would between two saves of the student. */
  writeAnswerNotes(attemptId: string, contentId: string, notes: string | null): void;
  /** Adds many annotations of one user over several books; answers their ids. */
  seedAnnotations(seed: AnnotationSeed): string[];
  /** Turns the store's test behaviours on or off until the next reset; answers them all. */
  setSwitches(change: Partial<PlatformSwitches>): PlatformSwitches;
  /** Back to the seeded records, with no faults, no releases and an empty log; a preset adds its records. */
  reset(preset?: SeedPreset): void;
  stop(): Promise<void>;
}

/** What the good update packages hold unless a test gives the real program. */
const STAND_IN_PROGRAM = Buffer.from('#!/bin/sh\necho "Quillmere test update"\n');

const COLLECTIONS: CollectionName[] = ['users', 'books', 'clouds', 'annotations', 'comments', 'bookmarks', 'tags', 'appStates', 'statistics', 'userActivity', 'assessments', 'assessmentGroups', 'attempts', 'uploads'];

export async function startPlatform(options: PlatformOptions = {}): Promise<Platform> {
  const fixtures = await ensureFixtures();
  const files = new Map<string, Buffer>(Object.entries(FIXTURE_FILES).map(([name, file]) => [file, fixtures[name as keyof typeof fixtures]]));
  if (options.pictureBook) files.set(PICTURE_BOOK_FILE, await ensurePictureBook());
  const traffic = new Traffic();
  const browserOrigins = [...DEFAULT_BROWSER_ORIGINS, ...(options.browserOrigins ?? [])];

  // The servers listen first, so that their URLs (with ports picked by the system) are known
  // before the provider and the records that name them are made.
  const handlers: Record<ServerName, Handler> = { api: () => {}, idp: () => {}, content: () => {}, updates: () => {} };
  const updateKeys = ensureUpdateKeys();
  const tls = { key: readFileSync(updateKeys.tls.key), cert: readFileSync(updateKeys.tls.cert) };
  const servers: RunningServer[] = [];
  const start = async (name: ServerName, port: number) => {
    const server = await listen(port, async (req, res) => {
      if (options.verbose) res.on('finish', () => console.error(`[${name}] ${req.method} ${req.url} -> ${res.statusCode}`));
      if (name === 'api' && req.url?.startsWith('/__admin/')) return admin(req, res);
      // A scripted answer stands for the service's own, so it carries the CORS headers a page
      // needs to read it (the preflight before it is left to the server, see `intercept`).
      if (await traffic.intercept(name, req, res, () => setCorsHeaders(req, res, browserOrigins))) return;
      return handlers[name](req, res);
    }, name === 'updates' ? tls : undefined);
    servers.push(server);
    return server.port;
  };
  let apiPort: number, idpPort: number, contentPort: number, updatesPort: number;
  try {
    apiPort = await start('api', options.apiPort ?? 0);
    idpPort = await start('idp', options.idpPort ?? 0);
    contentPort = await start('content', options.contentPort ?? 0);
    updatesPort = await start('updates', options.updatesPort ?? 0);
  } catch (err) {
    await Promise.all(servers.map((s) => s.close()));
    throw err;
  }
  const urls: PlatformUrls = {
    api: `http://127.0.0.1:${apiPort}`,
    authority: `http://127.0.0.1:${idpPort}`,
    // By name, because the program's file-cache rule matches "localhost:<port>".
    content: `http://localhost:${contentPort}`,
    admin: `http://127.0.0.1:${apiPort}/__admin`,
    updates: `https://127.0.0.1:${updatesPort}`,
  };

  const school = (preset?: SeedPreset) => demoSchool(urls.content, { pictureBook: options.pictureBook, tourOfferAnswered: options.tourOfferAnswered, preset });
  const seed = school();
  const newStore = (preset?: SeedPreset) => Object.assign(new RecordStore(school(preset)), { uploadsOrigin: urls.content });
  let store = newStore();
  const identity = await createIdentity({
    issuer: urls.authority,
    apiOrigin: urls.api,
    accounts: () => store.accounts,
    browserOrigins,
    accessTokenTtlSeconds: options.accessTokenTtlSeconds ?? 3600,
  });
  handlers.idp = identity.handler;
  handlers.api = createApiHandler({ store: () => store, verifier: createAccessTokenVerifier(identity.publicJwks, urls.authority, urls.api) });
  handlers.content = createContentHandler(
    () => files,
    (id) => {
      const book = store.all('books').find((b) => b.id === id);
      return book ? { title: String(book.title ?? ''), author: book.authorName === undefined ? undefined : String(book.authorName) } : undefined;
    },
    (name) => store.uploadByName(name),
    (name) => speechState(store).clips.get(name),
  );
  // Signed on first use: most runs of the platform never serve an update.
  let updateProgram = options.updateProgram ?? STAND_IN_PROGRAM;
  let signedPackages: Record<string, UpdatePackage> | undefined;
  const updatePackages = () => (signedPackages ??= makeUpdateFixtures(updateKeys, updateProgram));
  const updateHost = createUpdateHost({
    origin: () => urls.updates,
    verifier: createAccessTokenVerifier(identity.publicJwks, urls.authority, urls.api),
    packages: updatePackages,
  });
  handlers.updates = updateHost.handler;

  const reset = (preset?: SeedPreset) => {
    store = newStore(preset);
    traffic.clearFaults();
    traffic.clearLog();
    updateHost.clear();
  };

  const setSwitches = (change: Partial<PlatformSwitches>) => Object.assign(store.switches, change);

  const addAnnotations = (seed: AnnotationSeed) => seedAnnotations(seed).map((record) => store.write('annotations', record).id);

  const config = () => ({
    urls,
    clients: CLIENT_IDS,
    scope: SCOPE,
    redirectUris: {
      desktop: `${DESKTOP_OAUTH_BASE}/authentication/callback`,
      edition: `${EDITION_OAUTH_BASE}/authentication/callback`,
      browser: browserOrigins.map((o) => `${o}/authentication/callback`),
    },
    users: store.accounts.map(({ id, email, password, role, firstName, lastName }) => ({ id, email, password, role, firstName, lastName })),
    books: Object.fromEntries(store.all('books').map((b) => [b.id, b.downloadURI])),
  });

  async function admin(req: http.IncomingMessage, res: http.ServerResponse) {
    const url = new URL(req.url!, 'http://admin.invalid');
    const parts = url.pathname.split('/').filter(Boolean).slice(1);
    const q = url.searchParams;
    const route = `${req.method} ${parts[0] ?? ''}`;
    try {
      if (route === 'GET config') return sendJson(res, 200, config());
      if (route === 'GET requests') {
        const since = q.get('since');
        const filter: LogFilter = {
          server: (q.get('server') as ServerName | null) ?? undefined,
          method: q.get('method') ?? undefined,
          path: q.get('path') ?? undefined,
          since: since === null ? undefined : Number(since),
        };
        return sendJson(res, 200, { requests: traffic.requests(filter) });
      }
      if (route === 'DELETE requests') return (traffic.clearLog(), sendJson(res, 200, { cleared: true }));
      if (route === 'GET faults') return sendJson(res, 200, { faults: traffic.listFaults() });
      if (route === 'POST faults') {
        const body = (await readJson(req)) as (FaultRule & { preset?: IdentityPreset }) | undefined;
        if (!body) return sendJson(res, 400, { error: 'a fault rule is required' });
        const preset = body.preset ? identityFaults[body.preset] : undefined;
        if (body.preset && !preset) return sendJson(res, 400, { error: `unknown preset ${body.preset}` });
        const rule = preset ? { ...preset(), ...(body.times ? { times: body.times } : {}) } : body;
        if (!rule.server || !rule.path || !rule.action?.kind) return sendJson(res, 400, { error: 'server, path and action.kind are required' });
        return sendJson(res, 201, traffic.addFault(rule));
      }
      if (route === 'DELETE faults') {
        if (parts[1]) return sendJson(res, traffic.removeFault(Number(parts[1])) ? 200 : 404, { id: Number(parts[1]) });
        traffic.clearFaults((q.get('server') as ServerName | null) ?? undefined);
        return sendJson(res, 200, { cleared: true });
      }
      if (route === 'POST reset') {
        const body = (await readJson(req)) as { preset?: SeedPreset } | undefined;
        const preset = body?.preset;
        if (preset !== undefined && !SEED_PRESETS.includes(preset)) return sendJson(res, 400, { error: `unknown preset ${String(preset)}` });
        reset(preset);
        return sendJson(res, 200, { reset: true, preset: preset ?? null });
      }
      if (route === 'GET updates') return sendJson(res, 200, { releases: updateHost.releases() });
      if (route === 'POST updates') {
        const release = (await readJson(req)) as Release | undefined;
        if (!release?.version || !release.route) return sendJson(res, 400, { error: 'version and route are required' });
        return (updateHost.publish(release), sendJson(res, 201, release));
      }
      if (route === 'DELETE updates') return (updateHost.clear(), sendJson(res, 200, { cleared: true }));
      if (route === 'POST seed' && parts[1] === 'annotations') {
        const body = ((await readJson(req)) ?? {}) as Partial<AnnotationSeed>;
        const count = Number(body.count);
        if (!Number.isInteger(count) || count < 0 || typeof body.userId !== 'string' || !Array.isArray(body.bookIds)) {
          return sendJson(res, 400, { error: 'count, userId and bookIds are required' });
        }
        return sendJson(res, 201, { ids: addAnnotations({ count, userId: body.userId, bookIds: body.bookIds, textLength: body.textLength, from: body.from }) });
      }
      if (route === 'POST notifications') {
        // Puts rows into a user's feed as they are, `createdAt` included, for tests of the bell.
        const body = ((await readJson(req)) ?? {}) as { userId?: unknown; items?: unknown };
        const items = Array.isArray(body.items) ? (body.items as { kind?: unknown }[]) : undefined;
        if (typeof body.userId !== 'string' || !items || items.some((item) => typeof item?.kind !== 'string')) {
          return sendJson(res, 400, { error: 'userId and items, each with a kind, are required' });
        }
        const added = items.map((item) => store.notifications.add(body.userId as string, item as StoredNotification));
        return sendJson(res, 201, { ids: added.map((n) => n.id) });
      }
      if (route === 'POST switches') {
        const body = ((await readJson(req)) ?? {}) as Record<string, unknown>;
        return sendJson(res, 200, { switches: setSwitches(switchesFrom(body)) });
      }
      if (route === 'POST attempts' && parts[2] === 'answers' && parts[4] === 'notes') {
        const body = ((await readJson(req)) ?? {}) as { notes?: unknown };
        const notes = typeof body.notes === 'string' ? body.notes : null;
        return sendJson(res, 200, { attempt: store.assessments.writeAnswerNotes(decodeURIComponent(parts[1]), decodeURIComponent(parts[3]), notes) });
      }
      if (route === 'GET records' && COLLECTIONS.includes(parts[1] as CollectionName)) {
        return sendJson(res, 200, { records: store.all(parts[1] as CollectionName) });
      }
      sendJson(res, 404, { error: `no admin call ${route}` });
    } catch (err) {
      sendJson(res, 400, { error: err instanceof Error ? err.message : String(err) });
    }
  }

  return {
    urls,
    clients: CLIENT_IDS,
    seed,
    store: () => store,
    log: {
      requests: (filter) => traffic.requests(filter),
      waitFor: (filter, timeoutMs) => traffic.waitForRequest(filter, timeoutMs),
      clear: () => traffic.clearLog(),
    },
    faults: {
      add: (rule) => traffic.addFault(rule).id,
      identity: (preset) => traffic.addFault(identityFaults[preset]()).id,
      remove: (id) => traffic.removeFault(id),
      clear: (server) => traffic.clearFaults(server),
      list: () => traffic.listFaults(),
    },
    updates: {
      publish: (release) => updateHost.publish(release),
      clear: () => updateHost.clear(),
      releases: () => updateHost.releases(),
      packages: updatePackages,
      setProgram: (program) => {
        updateProgram = program;
        signedPackages = undefined;
      },
      keys: updateKeys,
    },
    writeAnswerNotes: (attemptId, contentId, notes) => void store.assessments.writeAnswerNotes(attemptId, contentId, notes),
    seedAnnotations: addAnnotations,
    setSwitches,
    reset,
    stop: async () => {
      await Promise.all(servers.map((s) => s.close()));
    },
  };
}

/** The switches an admin call names, each checked for its kind; anything else is refused. */
function switchesFrom(body: Record<string, unknown>): Partial<PlatformSwitches> {
  const change: Partial<PlatformSwitches> = {};
  for (const [name, value] of Object.entries(body)) {
    if (name === 'refuseHeldAdds' && typeof value === 'boolean') change.refuseHeldAdds = value;
    else if (name === 'uploadLimitBytes' && typeof value === 'number' && Number.isInteger(value) && value >= 0) change.uploadLimitBytes = value;
    else throw new Error(`unknown switch or value: ${name}`);
  }
  return change;
}
