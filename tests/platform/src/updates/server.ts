import type http from 'node:http';
import type { AccessTokenVerifier } from '../api/tokens.ts';
import { bearerToken } from '../api/tokens.ts';
import { sendJson } from '../http-util.ts';
import { logEntryOf } from '../traffic.ts';
import type { UpdatePackage } from './fixtures.ts';
import { compareVersions } from './semver.ts';

/**
 * A release the update endpoint offers: to everyone, or (staged) only to users of one
 * institution. `route` says how its package is served, by a fixture's name:
 *   "packages/<fixture>"   with Content-Length
 *   "nolength/<fixture>"   chunked, without a length
 *   "slow/<fixture>"       with Content-Length, 1 MiB a second (a download one can watch)
 *   "redirect/<fixture>"   a redirect to the same package on another HTTPS origin
 *   "status/<code>"        that status instead of a package
 *   "oversize/<bytes>"     a package of that announced length, streamed as zeros
 * The manifest's signature is the fixture's (the "signed" fixture's for the last two).
 */
export interface Release {
  version: string;
  notes?: string | null;
  pub_date?: string | null;
  route: string;
  institution?: string;
}

export interface UpdateHostOptions {
  /** The HTTPS origin the listener answers on, by address; "localhost" names the other origin. */
  origin: () => string;
  verifier: AccessTokenVerifier;
  packages: () => Record<string, UpdatePackage>;
}

export interface UpdateHost {
  handler: (req: http.IncomingMessage, res: http.ServerResponse) => Promise<void>;
  publish(release: Release): void;
  clear(): void;
  releases(): Release[];
}

function sendPackage(res: http.ServerResponse, bytes: Buffer, withLength: boolean): void {
  if (withLength) {
    res.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': bytes.length });
    res.end(bytes);
    return;
  }
  res.writeHead(200, { 'Content-Type': 'application/gzip' });
  for (let at = 0; at < bytes.length; at += 65536) res.write(bytes.subarray(at, at + 65536));
  res.end();
}

/** Sends the bytes at 1 MiB a second, stopping when the client goes away. */
function sendSlowly(res: http.ServerResponse, bytes: Buffer): void {
  res.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': bytes.length });
  let at = 0;
  const timer = setInterval(() => {
    if (res.destroyed) return clearInterval(timer);
    res.write(bytes.subarray(at, at + 104_858));
    at += 104_858;
    if (at >= bytes.length) {
      clearInterval(timer);
      res.end();
    }
  }, 100);
  res.on('close', () => clearInterval(timer));
}

/** Streams `size` zero bytes without holding them, stopping when the client goes away. */
function sendZeros(res: http.ServerResponse, size: number): void {
  res.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': size });
  const chunk = Buffer.alloc(65536);
  let left = size;
  const pump = () => {
    while (left > 0 && !res.destroyed) {
      const part = left >= chunk.length ? chunk : chunk.subarray(0, left);
      left -= part.length;
      if (!res.write(part)) return void res.once('drain', pump);
    }
    res.end();
  };
  res.on('close', () => (left = 0));
  pump();
}

/** The update endpoint and the package host of the platform's HTTPS listener. */
export function createUpdateHost(options: UpdateHostOptions): UpdateHost {
  let releases: Release[] = [];

  const fixtureOf = (route: string): UpdatePackage | undefined => {
    const [kind, name] = route.split('/');
    const packages = options.packages();
    return kind === 'status' || kind === 'oversize' ? packages.signed : packages[name];
  };

  async function callerInstitution(req: http.IncomingMessage): Promise<string | undefined> {
    const header = req.headers.authorization;
    const entry = logEntryOf(req);
    if (entry) entry.auth = { sent: header !== undefined };
    const token = bearerToken(header);
    if (!token) return undefined;
    try {
      const claims = await options.verifier.verify(token);
      if (entry) entry.auth = { sent: true, user: String(claims.userId ?? claims.sub) };
      return typeof claims.institution === 'string' ? claims.institution : undefined;
    } catch {
      // An expired or foreign token is treated as no token: releases for everyone only.
      return undefined;
    }
  }

  async function manifest(req: http.IncomingMessage, res: http.ServerResponse) {
    const institution = await callerInstitution(req);
    const offered = releases
      .filter((r) => r.institution === undefined || r.institution === institution)
      .sort((a, b) => compareVersions(b.version, a.version))[0];
    const pkg = offered && fixtureOf(offered.route);
    if (!offered || !pkg) {
      res.writeHead(204);
      res.end();
      return;
    }
    sendJson(res, 200, {
      version: offered.version,
      notes: offered.notes ?? null,
      pub_date: offered.pub_date ?? '2025-03-05T08:07:09Z',
      url: `${options.origin()}/${offered.route}.tar.gz`,
      signature: pkg.signature,
    });
  }

  return {
    async handler(req, res) {
      const url = new URL(req.url ?? '/', 'https://updates.invalid');
      const parts = url.pathname.split('/').filter(Boolean);
      if (req.method !== 'GET') return sendJson(res, 405, { error: 'only GET is served here' });
      if (url.pathname === '/api/qm/v14/desktopUpdate') return manifest(req, res);
      const name = parts[1]?.replace(/\.tar\.gz$/, '') ?? '';
      const pkg = options.packages()[name];
      switch (parts[0]) {
        case 'packages':
        case 'nolength':
          if (!pkg) return sendJson(res, 404, { error: `no package ${name}` });
          return sendPackage(res, pkg.bytes, parts[0] === 'packages');
        case 'slow':
          if (!pkg) return sendJson(res, 404, { error: `no package ${name}` });
          return sendSlowly(res, pkg.bytes);
        case 'redirect': {
          const other = options.origin().replace('127.0.0.1', 'localhost');
          res.writeHead(302, { Location: `${other}/packages/${name}.tar.gz`, 'Content-Length': 0 });
          return void res.end();
        }
        case 'status':
          res.writeHead(Number.parseInt(parts[1], 10) || 500, { 'Content-Length': 0 });
          return void res.end();
        case 'oversize':
          return sendZeros(res, Number(name) || 0);
      }
      sendJson(res, 404, { error: `nothing at ${url.pathname}` });
    },
    publish(release) {
      releases = [...releases.filter((r) => !(r.version === release.version && r.institution === release.institution)), release];
    },
    clear() {
      releases = [];
    },
    releases: () => [...releases],
  };
}
