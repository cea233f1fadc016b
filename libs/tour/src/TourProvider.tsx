import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { noteRunning, registeredHost, subscribeRegisteredHosts, type TourHostEntry, type TourHostSource, type TourHostSubscribe } from './hosts';
import { passes, planDetour, planRun, resolveBody, type PlanOptions } from './plan';
import { scrollToShow } from './placement';
import { getTourPiece } from './registry';
import {
  emptyTourState,
  hasSeenPiece,
  markPiece,
  mergeTourStates,
  readLocalTourState,
  sameTourState,
  writeLocalTourState,
} from './state';
import { findFirstTarget, waitForTarget } from './targets';
import { TourReact, type TourInternals, type TourRun } from './tourContext';
import { TourOverlay } from './TourOverlay';
import type { PageTour, TourArea, TourContext, TourEvent, TourHosts, TourState, TourStepApi } from './types';

export const HOST_WAIT_MS = 5000;
export const TRAVEL_WAIT_MS = 20000;
export const PREPARE_TARGET_WAIT_MS = 3000;
export const TARGET_WAIT_MS = 800;
export const FOCUS_RETURN_MS = 50;

export type TourBaseContext = Omit<TourContext, 'library' | 'book'>;

export interface TourProviderProps {
  userId?: string;
  context: TourBaseContext;
  remoteState?: TourState;
  remoteLoaded: boolean;
  saveRemoteState?: (state: TourState) => void;
  navigate?: (route: string) => void;
  onEvent?: (event: TourEvent) => void;
  pageTours?: readonly PageTour[];
  /** Areas that keep their own host registry. */
  hostSource?: TourHostSource;
  /** Tells when an area of `hostSource` comes or goes. */
  subscribeHostSource?: TourHostSubscribe;
  children?: ReactNode;
}

const frame = () => new Promise<void>((resolve) => {
  const timer = setTimeout(resolve, 100);
  requestAnimationFrame(() => {
    clearTimeout(timer);
    resolve();
  });
});
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

async function guarded<T>(call: () => T | Promise<T>): Promise<{ ok: true; value: T } | { ok: false }> {
  try {
    return { ok: true, value: await call() };
  } catch {
    return { ok: false };
  }
}

/** Resolves once the target's box stays the same for three frames, or after a second. */
async function settle(element: Element): Promise<void> {
  const until = Date.now() + 1000;
  let last = '';
  let same = 0;
  while (same < 3 && Date.now() < until) {
    await frame();
    const box = element.getBoundingClientRect();
    const now = `${box.left},${box.top},${box.width},${box.height}`;
    same = now === last ? same + 1 : 0;
    last = now;
  }
}

function scroller(element: Element): Element | undefined {
  for (let node = element.parentElement; node && node !== document.body; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight) return node;
  }
  return undefined;
}

function bringIntoView(element: Element): void {
  const box = element.getBoundingClientRect();
  const container = scroller(element);
  const view = container ? container.getBoundingClientRect() : { top: 0, height: window.innerHeight };
  const by = scrollToShow({ left: box.left, top: box.top - view.top, width: box.width, height: box.height }, view.height);
  if (by === undefined) return;
  const behavior: ScrollBehavior = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ? 'auto' : 'smooth';
  if (container) container.scrollBy({ top: by, behavior });
  else window.scrollBy({ top: by, behavior });
}

let runCounter = 0;

export { useTour, type TourApi } from './tourContext';

export function TourProvider(props: TourProviderProps) {
  const { userId, remoteState, remoteLoaded, pageTours = [], subscribeHostSource, children } = props;
  const [state, setState] = useState<TourState>(() => (userId && readLocalTourState(userId)) || emptyTourState());
  const [run, setRunState] = useState<TourRun | undefined>();
  const [listOpen, setListOpen] = useState(false);
  const latest = useRef({ props, state, run });
  latest.current = { props, state, run };
  const runRef = useRef<TourRun | undefined>(undefined);
  const token = useRef(0);
  const focusBack = useRef<Element | null>(null);
  const lastPushed = useRef<TourState | undefined>(undefined);
  const cleanup = useRef<(() => void) | undefined>(undefined);

  const hostOf = useCallback((area: TourArea): TourHostEntry | undefined => registeredHost(area) ?? latest.current.props.hostSource?.(area), []);
  const mounted = useCallback((area: TourArea) => !!hostOf(area), [hostOf]);
  // What reads `mounted` while rendering (the help tab's height, the paused pill) renders again
  // when an area comes or goes: the areas register in effects, after this provider rendered.
  const [, setHostsChanged] = useState(0);
  useEffect(() => {
    const changed = () => setHostsChanged((count) => count + 1);
    const stops = [subscribeRegisteredHosts(changed), subscribeHostSource?.(changed)];
    // Areas of children register before this effect runs.
    changed();
    return () => stops.forEach((stop) => stop?.());
  }, [subscribeHostSource]);
  const contextNow = useCallback((): TourContext => {
    const library = hostOf('library')?.facts;
    const book = hostOf('reader')?.facts;
    return { ...latest.current.props.context, ...(library !== undefined ? { library } : {}), ...(book !== undefined ? { book } : {}) };
  }, [hostOf]);

  const hosts: TourHosts = useMemo(
    () => ({
      navigate: async (route: string) => {
        latest.current.props.navigate?.(route);
        await frame();
      },
      area: <T,>(name: string) => hostOf(name as TourArea)?.actions as T | undefined,
      waitFor: async <T,>(name: string) => {
        const until = Date.now() + HOST_WAIT_MS;
        while (Date.now() < until) {
          const found = hostOf(name as TourArea);
          if (found) return found.actions as T;
          await sleep(100);
        }
        return hostOf(name as TourArea)?.actions as T | undefined;
      },
    }),
    [hostOf],
  );
  const stepApi = useCallback((): TourStepApi => ({ hosts, context: contextNow() }), [hosts, contextNow]);

  // The user's state: the local copy first, merged with the synced copy when it arrives.
  useEffect(() => {
    setState((userId && readLocalTourState(userId)) || emptyTourState());
    lastPushed.current = undefined;
  }, [userId]);
  useEffect(() => {
    if (!userId || !remoteLoaded || !remoteState) return;
    setState((held) => {
      const merged = mergeTourStates(held, remoteState);
      writeLocalTourState(userId, merged);
      if (!sameTourState(merged, remoteState) && !sameTourState(merged, lastPushed.current)) {
        lastPushed.current = merged;
        queueMicrotask(() => latest.current.props.saveRemoteState?.(merged));
      }
      return merged;
    });
  }, [userId, remoteLoaded, remoteState]);

  const change = useCallback((update: (held: TourState) => TourState) => {
    const id = latest.current.props.userId;
    if (!id) return;
    const next = update(latest.current.state);
    if (next === latest.current.state) return;
    latest.current.state = next;
    setState(next);
    writeLocalTourState(id, next);
    const remote = latest.current.props.remoteState;
    const pushed = remote ? mergeTourStates(next, remote) : next;
    if (!sameTourState(pushed, remote) && !sameTourState(pushed, lastPushed.current)) {
      lastPushed.current = pushed;
      latest.current.props.saveRemoteState?.(pushed);
    }
  }, []);

  const mark = useCallback(
    (pieceId: string | undefined, how: 'finished' | 'dismissed') => {
      const piece = pieceId ? getTourPiece(pieceId) : undefined;
      if (piece) change((held) => markPiece(held, piece, how, new Date()));
    },
    [change],
  );

  const emit = useCallback((event: TourEvent) => {
    try {
      latest.current.props.onEvent?.(event);
    } catch {
      // Analytics never stops a tour.
    }
  }, []);

  const commit = useCallback((next: TourRun | undefined) => {
    runRef.current = next;
    noteRunning(!!next);
    setRunState(next ? { ...next, skipped: new Set(next.skipped) } : undefined);
  }, []);

  const leaveStep = useCallback(
    (current: TourRun | undefined) => {
      cleanup.current?.();
      cleanup.current = undefined;
      const step = current?.steps[current.index];
      if (step?.step.leave && current?.ready) void guarded(() => step.step.leave!(stepApi()));
    },
    [stepApi],
  );

  const tidy = useCallback(
    (current: TourRun) => {
      const seen = new Set<string>();
      for (const step of current.steps) {
        if (!step.pieceId || seen.has(step.pieceId)) continue;
        seen.add(step.pieceId);
        const piece = getTourPiece(step.pieceId);
        if (piece?.onTourEnd) void guarded(() => piece.onTourEnd!(stepApi()));
      }
    },
    [stepApi],
  );

  const end = useCallback(
    (current: TourRun) => {
      token.current += 1;
      tidy(current);
      commit(undefined);
      const back = focusBack.current;
      focusBack.current = null;
      setTimeout(() => {
        if (back instanceof HTMLElement && back.isConnected) back.focus();
      }, FOCUS_RETURN_MS);
    },
    [commit, tidy],
  );

  // Prepares the step at the run's index until it shows, is passed over, or the run pauses.
  const prepare = useCallback(
    async (travelling: boolean) => {
      const mine = ++token.current;
      const alive = () => token.current === mine && !!runRef.current;
      const current = runRef.current;
      if (!current) return;
      const planned = current.steps[current.index];
      commit({ ...current, ready: false, target: undefined, paused: undefined, travelling });
      const piece = planned.pieceId ? getTourPiece(planned.pieceId) : undefined;
      const area = piece ? (piece.host ?? piece.area) : undefined;
      const passOver = () => {
        const held = runRef.current;
        if (!held || !alive()) return;
        const skipped = new Set(held.skipped).add(held.index);
        let dir = held.dir;
        let index = held.index + dir;
        if (index < 0) {
          dir = 1;
          index = held.index + 1;
        }
        if (index >= held.steps.length) {
          if (planned.pieceId) mark(planned.pieceId, 'finished');
          emit({ type: 'finished', runId: held.id });
          end(held);
          return;
        }
        commit({ ...held, skipped, dir, index });
        void prepare(false);
      };
      if (area) {
        if (!mounted(area) && piece?.route) {
          travelling = true;
          commit({ ...runRef.current!, travelling: true });
          await hosts.navigate(piece.route);
          if (!alive()) return;
        }
        const until = Date.now() + (travelling ? TRAVEL_WAIT_MS : HOST_WAIT_MS);
        while (!mounted(area) && Date.now() < until) {
          await sleep(100);
          if (!alive()) return;
        }
        if (!mounted(area)) {
          const previous = current.steps[current.index - current.dir];
          const sameArea = previous?.area !== undefined && previous.area === planned.area;
          if (planned.kept || travelling || sameArea) {
            commit({ ...runRef.current!, paused: { area }, travelling: false });
            return;
          }
          passOver();
          return;
        }
      }
      const context = contextNow();
      if (planned.kept && !(passes(planned.pieceWhen, context) && passes(planned.step.when, context))) {
        passOver();
        return;
      }
      const { step } = planned;
      if (step.prepare) {
        const prepared = await guarded(() => step.prepare!(stepApi()));
        if (!alive()) return;
        if (!prepared.ok) {
          passOver();
          return;
        }
      }
      const names = [step.target, step.fallbackTarget];
      let target: Element | undefined;
      if (step.target || step.fallbackTarget) {
        const wait = step.waitMs ?? (step.prepare ? PREPARE_TARGET_WAIT_MS : TARGET_WAIT_MS);
        target = await waitForTarget(names, wait, step.accept);
        if (!alive()) return;
        if (!target && step.ifMissing !== 'centre') {
          passOver();
          return;
        }
        if (target) {
          bringIntoView(target);
          await settle(target);
          if (!alive()) return;
        }
      }
      const body = planned.kept || typeof step.body === 'function' ? resolveBody(step.body, contextNow()) : planned.body;
      const held = runRef.current!;
      const steps = held.steps.slice();
      steps[held.index] = { ...planned, body };
      commit({ ...held, steps, target, ready: true, travelling: false });
      emit({ type: 'stepShown', runId: held.id, step: planned.key, index: held.index });
      watchStep(mine);
    },
    // watchStep is declared below and only reads refs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [commit, contextNow, emit, end, hosts, mark, mounted, stepApi],
  );

  const goTo = useCallback(
    (index: number, options: { dropDetourOf?: string } = {}) => {
      const current = runRef.current;
      if (!current) return;
      const leaving = current.steps[current.index];
      leaveStep(current);
      const forward = index > current.index;
      let steps = current.steps;
      if (options.dropDetourOf) {
        const from = options.dropDetourOf;
        const kept = steps.filter((step) => step.inDetour?.from !== from);
        index -= steps.length - kept.length;
        steps = kept;
      }
      const arriving = steps[index];
      if (forward && leaving.pieceId && (!arriving || arriving.pieceId !== leaving.pieceId)) mark(leaving.pieceId, 'finished');
      if (index >= steps.length) {
        emit({ type: 'finished', runId: current.id });
        end(current);
        return;
      }
      let travelling = false;
      if (forward && leaving.step.onNext) {
        void guarded(() => leaving.step.onNext!(stepApi()));
        travelling = true;
      }
      const skipped = new Set([...current.skipped].filter((i) => i < index));
      commit({ ...current, steps, index, dir: forward ? 1 : -1, skipped });
      void prepare(travelling);
    },
    [commit, emit, end, leaveStep, mark, prepare, stepApi],
  );

  const next = useCallback(() => {
    const current = runRef.current;
    if (!current) return;
    const step = current.steps[current.index];
    if (step.detour && !step.inDetour) {
      goTo(current.index + 1, { dropDetourOf: step.key });
      return;
    }
    goTo(current.index + 1);
  }, [goTo]);

  const back = useCallback(() => {
    const current = runRef.current;
    if (!current || current.index === 0) return;
    // A step passed over is looked for again on the way back.
    goTo(current.index - 1);
  }, [goTo]);

  const takeDetour = useCallback(() => {
    const current = runRef.current;
    if (!current) return;
    const step = current.steps[current.index];
    if (!step.detour) return next();
    const planOptions: PlanOptions = { context: contextNow(), mounted };
    const detourSteps = planDetour(step.key, step.detour, planOptions);
    if (!detourSteps.length) return next();
    const steps = current.steps.filter((s) => s.inDetour?.from !== step.key);
    steps.splice(current.index + 1, 0, ...detourSteps);
    runRef.current = { ...current, steps };
    goTo(current.index + 1);
  }, [contextNow, goTo, mounted, next]);

  const stop = useCallback(() => {
    const current = runRef.current;
    if (!current) return;
    const step = current.steps[current.index];
    leaveStep(current);
    mark(step.pieceId, 'dismissed');
    emit({ type: 'dismissed', runId: current.id, step: step.key, index: current.index });
    end(current);
  }, [emit, end, leaveStep, mark]);

  const resume = useCallback(() => {
    if (runRef.current?.paused) void prepare(false);
  }, [prepare]);

  // While a step shows: pause when its area goes, follow a replaced target, and move on by itself.
  const watchStep = (mine: number) => {
    const current = runRef.current;
    if (!current) return;
    const planned = current.steps[current.index];
    const { step } = planned;
    const piece = planned.pieceId ? getTourPiece(planned.pieceId) : undefined;
    const area = piece ? (piece.host ?? piece.area) : undefined;
    let moved = false;
    const moveOn = () => {
      if (moved || token.current !== mine) return;
      moved = true;
      next();
    };
    const stops: (() => void)[] = [];
    const interval = setInterval(() => {
      const held = runRef.current;
      if (!held || token.current !== mine || held.paused) return;
      if (area && !mounted(area)) {
        leaveStep(held);
        token.current += 1;
        commit({ ...held, ready: false, paused: { area } });
        return;
      }
      if (held.target && !held.target.isConnected) {
        const replaced = findFirstTarget([step.target, step.fallbackTarget], step.accept);
        if (replaced) {
          commit({ ...held, target: replaced });
          attachClick(replaced);
        }
      }
    }, 100);
    stops.push(() => clearInterval(interval));
    let detachClick: (() => void) | undefined;
    const attachClick = (element: Element | undefined) => {
      detachClick?.();
      if (step.advanceOn !== 'targetClick' || !element) return;
      element.addEventListener('click', moveOn);
      detachClick = () => element.removeEventListener('click', moveOn);
    };
    attachClick(current.target);
    stops.push(() => detachClick?.());
    if (step.advanceWhen) {
      try {
        const stopWatching = step.advanceWhen(moveOn, stepApi());
        if (typeof stopWatching === 'function') stops.push(stopWatching);
      } catch {
        // A watcher that fails leaves the step to the buttons.
      }
    }
    cleanup.current = () => {
      for (const stopOne of stops) {
        try {
          stopOne();
        } catch {
          // Tidying never stops the tour.
        }
      }
    };
  };

  const canRun = useCallback((id: string) => !!userId && planRun(id, { context: contextNow(), mounted }).length > 0, [contextNow, mounted, userId]);

  const start = useCallback(
    (id: string) => {
      if (!latest.current.props.userId) return false;
      const steps = planRun(id, { context: contextNow(), mounted });
      if (!steps.length) return false;
      const current = runRef.current;
      if (current) {
        // Another tour over a showing one: tidy it without marks or events, keeping the focus to return to.
        leaveStep(current);
        tidy(current);
      } else {
        focusBack.current = document.activeElement;
      }
      const runId = `${Date.now().toString(36)}-${++runCounter}`;
      runRef.current = { id: runId, steps, index: 0, ready: false, skipped: new Set(), dir: 1, travelling: false };
      emit({ type: 'started', runId, steps: steps.length });
      void prepare(false);
      return true;
    },
    [contextNow, emit, leaveStep, mounted, prepare, tidy],
  );

  // A user who signs out takes their tour with them.
  useEffect(() => {
    if (!userId && runRef.current) end(runRef.current);
  }, [userId, end]);

  const api: TourInternals = {
    start,
    stop,
    running: !!run,
    synced: !userId || remoteLoaded,
    state,
    hasSeen: (pieceId: string) => {
      const piece = getTourPiece(pieceId);
      return !!piece && hasSeenPiece(state, piece);
    },
    canRun,
    answerOffer: (answer) => change((held) => ({ ...held, offer: { answer, at: new Date().toISOString() } })),
    openList: () => setListOpen(true),
    run,
    pageTours,
    listOpen,
    setListOpen,
    mounted,
    next,
    back,
    takeDetour,
    resume,
  };
  return (
    <TourReact.Provider value={api}>
      {children}
      {run && <TourOverlay />}
    </TourReact.Provider>
  );
}
