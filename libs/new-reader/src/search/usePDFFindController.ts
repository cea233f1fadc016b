import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { findStates, type FindController, type FindParams, type FindState } from '@quillmere/data';
import type { EventBus, PDFFindController } from '../pdf/pdfViewerLib';
import { onlyHighlightAllChanged, pdfFindEvent } from './pdfFind';

interface FindStatus {
  findState: FindState | undefined;
  current: number;
  total: number;
}

const CLEARED: FindStatus = { findState: undefined, current: 0, total: 0 };

type MatchesCount = { current: number; total: number };
type CountEvent = { source: unknown; matchesCount?: MatchesCount };
type StateEvent = CountEvent & { state: FindState };

/**
 * The reader's find controller over the renderer's: searches go out as "find" events on the
 * document's event bus, and the counts and state come back from the renderer's own events.
 * Each page's text layer hears the same bus and highlights the matches.
 */
export function usePDFFindController(
  pdfFindController: PDFFindController | undefined,
  eventBus: EventBus | undefined,
): { controller: FindController | undefined } {
  const [status, setStatus] = useState<FindStatus>(CLEARED);
  const lastParams = useRef<FindParams | undefined>(undefined);
  // Between a reset and the next search the renderer still answers the closed search (its
  // "findbarclose" reports the old counts a moment later); those answers are dropped.
  const active = useRef(false);

  useEffect(() => {
    lastParams.current = undefined;
    active.current = false;
    setStatus(CLEARED);
    if (!pdfFindController || !eventBus) return;
    const fromOurs = (event: CountEvent) => active.current && event.source === pdfFindController;
    const onCount = (event: CountEvent) => {
      if (!fromOurs(event) || !event.matchesCount) return;
      const { current, total } = event.matchesCount;
      setStatus((s) => ({ ...s, current, total }));
    };
    const onState = (event: StateEvent) => {
      if (!fromOurs(event)) return;
      // A pending state still carries the previous search's counts.
      if (event.state === findStates.PENDING || !event.matchesCount) {
        setStatus((s) => ({ ...s, findState: event.state }));
        return;
      }
      const { current, total } = event.matchesCount;
      setStatus({ findState: event.state, current, total });
    };
    eventBus.on('updatefindmatchescount', onCount);
    eventBus.on('updatefindcontrolstate', onState);
    return () => {
      eventBus.off('updatefindmatchescount', onCount);
      eventBus.off('updatefindcontrolstate', onState);
    };
  }, [pdfFindController, eventBus]);

  const find = useCallback(
    (params: FindParams) => {
      if (!eventBus) return;
      const redrawOnly = onlyHighlightAllChanged(lastParams.current, params);
      lastParams.current = { ...params };
      active.current = true;
      if (!redrawOnly) setStatus({ findState: findStates.PENDING, current: 0, total: 0 });
      eventBus.dispatch('find', { source: null, ...pdfFindEvent(params, redrawOnly ? 'highlightallchange' : '', false) });
    },
    [eventBus],
  );

  const again = useCallback(
    (findPrevious: boolean) => {
      const params = lastParams.current;
      if (!eventBus || !params?.query?.trim()) return;
      eventBus.dispatch('find', { source: null, ...pdfFindEvent(params, 'again', findPrevious) });
    },
    [eventBus],
  );
  const findNext = useCallback(() => again(false), [again]);
  const findPrevious = useCallback(() => again(true), [again]);

  const reset = useCallback(() => {
    lastParams.current = undefined;
    active.current = false;
    setStatus(CLEARED);
    eventBus?.dispatch('findbarclose', { source: null });
  }, [eventBus]);

  const controller = useMemo<FindController | undefined>(
    () =>
      pdfFindController && eventBus
        ? {
            findState: status.findState,
            currentMatchCount: status.current,
            totalMatchCount: status.total,
            find,
            findNext,
            findPrevious,
            reset,
          }
        : undefined,
    [pdfFindController, eventBus, status, find, findNext, findPrevious, reset],
  );
  return { controller };
}
