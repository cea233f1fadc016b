import type http from 'node:http';
import { isPreflight, readBody, sendHtml, sendJson, sleep } from './http-util.ts';

export type ServerName = 'api' | 'idp' | 'content' | 'updates';

export type FaultAction =
  /** Answers with this status and body (JSON unless the body is a string). */
  | { kind: 'status'; status: number; body?: unknown; headers?: Record<string, string> }
  /** Answers 200 with an HTML page, as a captive portal or a misrouted proxy would. */
  | { kind: 'html' }
  /** Answers 200 with a refusal in the body: `error`, or `result.error` when `inResult` is set. */
  | { kind: 'error200'; error?: string; inResult?: boolean }
  /** Closes the connection without any answer. */
  | { kind: 'drop' }
  /** Waits, then answers normally: the server acts only after the wait. */
  | { kind: 'delay'; ms: number }
  /** The server makes the change and keeps it, then closes the connection without the answer. */
  | { kind: 'applyThenDrop' }
  /** The server makes the change and keeps it, then its answer is replaced by this status (504 by default), as a gateway that gave up waiting. */
  | { kind: 'applyThenStatus'; status?: number }
  /** The server makes the change at once and holds its answer back for `ms`. */
  | { kind: 'applyThenHold'; ms: number };

export interface FaultRule {
  server: ServerName;
  /** Exact path, or a prefix ending in "*"; "*" alone matches every path. */
  path: string;
  /** Upper-case method; any method when absent. */
  method?: string;
  /** Only requests whose body contains this text (for example "grant_type=refresh_token"). */
  bodyIncludes?: string;
  action: FaultAction;
  /** How many requests the rule answers before it retires; every request when absent. */
  times?: number;
}

export interface ActiveFault extends FaultRule {
  id: number;
  hits: number;
}

export interface LoggedRequest {
  seq: number;
  server: ServerName;
  method: string;
  path: string;
  query: Record<string, string>;
  headers: Record<string, string>;
  /** ISO time the request arrived. */
  time: string;
  /** Status of the answer, once sent; absent for a dropped or unfinished request. */
  status?: number;
  /** ISO time the answer was sent in full; absent for a dropped or unfinished request. */
  answeredAt?: string;
  /** The JSON body of a request to the assessment service (never a header, so never a token). */
  body?: unknown;
  /** Id of the fault rule that answered, when one did. */
  faultId?: number;
  /**
   * For servers that read a Bearer token: whether one came, and whose it was when it was valid
   * (the user's id); never the token itself.
   */
  auth?: { sent: boolean; user?: string };
  /** What the server read from the request, for the calls that say (the texts sent to translation, say). */
  details?: Record<string, unknown>;
}

/** The log entry of a request that `intercept` logged, for the server to add what it learned. */
export function logEntryOf(req: http.IncomingMessage): LoggedRequest | undefined {
  return (req as http.IncomingMessage & { logEntry?: LoggedRequest }).logEntry;
}

export interface LogFilter {
  server?: ServerName;
  method?: string;
  /** Exact path, or a prefix ending in "*". */
  path?: string;
  /** Only entries with a sequence number above this. */
  since?: number;
}

function pathMatches(pattern: string, path: string): boolean {
  return pattern.endsWith('*') ? path.startsWith(pattern.slice(0, -1)) : pattern === path;
}

/** Never keep a credential in the log: tests read it, and it may be printed on failure. */
function redactHeaders(headers: http.IncomingHttpHeaders): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [name, value] of Object.entries(headers)) {
    if (value === undefined) continue;
    const text = Array.isArray(value) ? value.join(', ') : value;
    if (name === 'authorization') {
      const scheme = text.split(' ')[0];
      out[name] = text.includes(' ') ? `${scheme} <redacted>` : '<redacted>';
    } else if (name === 'cookie') {
      out[name] = '<redacted>';
    } else {
      out[name] = text;
    }
  }
  return out;
}

/** The request log and the fault rules of all three servers. */
export class Traffic {
  private entries: LoggedRequest[] = [];
  private rules: ActiveFault[] = [];
  private nextSeq = 1;
  private nextFaultId = 1;

  addFault(rule: FaultRule): ActiveFault {
    const active = { ...rule, method: rule.method?.toUpperCase(), id: this.nextFaultId++, hits: 0 };
    this.rules.push(active);
    return active;
  }

  removeFault(id: number): boolean {
    const before = this.rules.length;
    this.rules = this.rules.filter((r) => r.id !== id);
    return this.rules.length !== before;
  }

  clearFaults(server?: ServerName): void {
    this.rules = server ? this.rules.filter((r) => r.server !== server) : [];
  }

  listFaults(): ActiveFault[] {
    return this.rules.map((r) => ({ ...r }));
  }

  requests(filter: LogFilter = {}): LoggedRequest[] {
    return this.entries.filter(
      (e) =>
        (!filter.server || e.server === filter.server) &&
        (!filter.method || e.method === filter.method.toUpperCase()) &&
        (!filter.path || pathMatches(filter.path, e.path)) &&
        (filter.since === undefined || e.seq > filter.since),
    );
  }

  clearLog(): void {
    this.entries = [];
  }

  /** Resolves with the first matching entry, waiting for it when none has come yet. */
  async waitForRequest(filter: LogFilter, timeoutMs = 5000): Promise<LoggedRequest> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = this.requests(filter)[0];
      if (found) return found;
      if (Date.now() > deadline) throw new Error(`no request matching ${JSON.stringify(filter)} within ${timeoutMs} ms`);
      await sleep(20);
    }
  }

  /**
   * Logs the request and applies the first fault rule that matches it. Returns true when the
   * fault answered (or dropped) the request, false when the server should answer it itself.
   * `beforeAnswer` runs just before a scripted answer is written, so that the caller can give it
   * the headers the real server would (CORS, so that a page can read the answer).
   *
   * A browser's CORS preflight is logged, but a scripted answer or delay stands for what the
   * service answers to the request itself, so the preflight is left to the server; only a dropped
   * connection (an unreachable server answers nothing) and rules naming OPTIONS apply to it.
   */
  async intercept(
    server: ServerName,
    req: http.IncomingMessage,
    res: http.ServerResponse,
    beforeAnswer: () => void = () => {},
  ): Promise<boolean> {
    const url = new URL(req.url ?? '/', 'http://platform.invalid');
    const entry: LoggedRequest = {
      seq: this.nextSeq++,
      server,
      method: req.method ?? 'GET',
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      headers: redactHeaders(req.headers),
      time: new Date().toISOString(),
    };
    this.entries.push(entry);
    (req as http.IncomingMessage & { logEntry?: LoggedRequest }).logEntry = entry;
    res.on('finish', () => {
      entry.status = res.statusCode;
      entry.answeredAt = new Date().toISOString();
    });

    const preflight = isPreflight(req);
    const candidates = this.rules.filter(
      (r) =>
        r.server === server &&
        pathMatches(r.path, entry.path) &&
        (!r.method || r.method === entry.method) &&
        (!preflight || r.action.kind === 'drop' || r.method === 'OPTIONS'),
    );
    if (candidates.length === 0) return false;
    let rule = candidates.find((r) => !r.bodyIncludes);
    if (candidates.some((r) => r.bodyIncludes)) {
      // The body is read here only when a rule needs it; the server then finds it on req.body
      // (the identity provider accepts a body that was read before it).
      const body = await readBody(req);
      (req as http.IncomingMessage & { body?: Buffer }).body = body;
      const text = body.toString('utf8');
      rule = candidates.find((r) => !r.bodyIncludes || text.includes(r.bodyIncludes));
    }
    if (!rule) return false;

    rule.hits += 1;
    if (rule.times !== undefined && rule.hits >= rule.times) this.removeFault(rule.id);
    entry.faultId = rule.id;
    return applyAction(rule.action, res, beforeAnswer);
  }
}

/** Lets the server answer, then loses or delays the answer on its way out. */
function interceptAnswer(res: http.ServerResponse, deliver: (send: () => void) => void): void {
  const end = res.end.bind(res) as (...args: unknown[]) => http.ServerResponse;
  res.end = ((...args: unknown[]) => {
    deliver(() => end(...args));
    return res;
  }) as typeof res.end;
}

/** Lets the server answer, then sends the status instead of its answer (the headers it set, CORS among them, stay). */
function replaceAnswer(res: http.ServerResponse, status: number): void {
  const text = JSON.stringify({ error: `Status ${status} from the test platform` });
  const end = res.end.bind(res) as (chunk?: unknown) => http.ServerResponse;
  const writeHead = res.writeHead.bind(res) as (code: number, headers?: http.OutgoingHttpHeaders) => http.ServerResponse;
  res.writeHead = (() => writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) })) as typeof res.writeHead;
  res.end = (() => {
    if (!res.headersSent) res.writeHead(status);
    return end(text);
  }) as typeof res.end;
}

async function applyAction(action: FaultAction, res: http.ServerResponse, beforeAnswer: () => void): Promise<boolean> {
  switch (action.kind) {
    case 'delay':
      await sleep(action.ms);
      return false;
    case 'applyThenDrop':
      interceptAnswer(res, () => res.socket?.destroy());
      return false;
    case 'applyThenHold':
      interceptAnswer(res, (send) => void sleep(action.ms).then(send));
      return false;
    case 'applyThenStatus':
      replaceAnswer(res, action.status ?? 504);
      return false;
    case 'drop':
      res.socket?.destroy();
      return true;
  }
  beforeAnswer();
  switch (action.kind) {
    case 'html':
      sendHtml(res, 200, '<!doctype html><html><body><h1>Sign in to the network</h1></body></html>');
      return true;
    case 'error200': {
      const error = action.error ?? 'Refused by the test platform';
      sendJson(res, 200, action.inResult ? { result: { error } } : { error });
      return true;
    }
    case 'status': {
      for (const [name, value] of Object.entries(action.headers ?? {})) res.setHeader(name, value);
      if (typeof action.body === 'string') {
        res.writeHead(action.status, { 'Content-Type': res.getHeader('Content-Type') ?? 'text/plain' });
        res.end(action.body);
      } else {
        sendJson(res, action.status, action.body ?? { error: `Status ${action.status} from the test platform` });
      }
      return true;
    }
  }
}
