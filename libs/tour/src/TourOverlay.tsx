import { Button } from '@quillmere/ui';
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { stepCount } from './plan';
import { CUTOUT_PADDING, placeCard, TOUR_CARD_LAYER, TOUR_LAYER, type Box, type CardPlace } from './placement';
import { useTourInternals, type TourRun } from './tourContext';

export const MOMENT_AFTER_MS = 1200;

const whereToCarryOn = (area: string) => (area === 'library' ? 'your clouds' : 'the book');

const isTyping = (element: Element | null) =>
  !!element && (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement || (element as HTMLElement).isContentEditable);

function boxOf(element: Element | undefined): Box | undefined {
  if (!element || !element.isConnected) return undefined;
  const box = element.getBoundingClientRect();
  return { left: box.left, top: box.top, width: box.width, height: box.height };
}

const sameBox = (a?: Box, b?: Box) => a === b || (!!a && !!b && a.left === b.left && a.top === b.top && a.width === b.width && a.height === b.height);

/** The target's box, read every frame so the cut-out follows it. */
function useTrackedBox(target: Element | undefined): Box | undefined {
  const [box, setBox] = useState<Box | undefined>(() => boxOf(target));
  useEffect(() => {
    let handle = 0;
    let held = boxOf(target);
    setBox(held);
    const tick = () => {
      const now = boxOf(target);
      if (!sameBox(now, held)) {
        held = now;
        setBox(now);
      }
      handle = requestAnimationFrame(tick);
    };
    handle = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(handle);
  }, [target]);
  return box;
}

function useWindowSize() {
  const [size, setSize] = useState({ width: window.innerWidth, height: window.innerHeight });
  useEffect(() => {
    const onResize = () => setSize({ width: window.innerWidth, height: window.innerHeight });
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return size;
}

/** The dimmed page with the cut-out, the card, and the pause pill. */
export function TourOverlay() {
  const tour = useTourInternals();
  const run = tour.run;
  if (!run) return null;
  if (run.paused) return <PausePill run={run} />;
  if (!run.ready) return <Waiting />;
  return <StepView run={run} />;
}

function PausePill({ run }: { run: TourRun }) {
  const tour = useTourInternals();
  const area = run.paused!.area;
  const back = tour.mounted(area);
  const [, rerender] = useState(0);
  useEffect(() => {
    // The area may come back at any time (the book opened again).
    const timer = setInterval(() => rerender((n) => n + 1), 250);
    return () => clearInterval(timer);
  }, []);
  return (
    <div className="qm-tour-pill" data-tour-ui="pill" role="status" style={{ zIndex: TOUR_CARD_LAYER }}>
      <span>{back ? 'The tour is paused.' : `The tour is paused. Go back to ${whereToCarryOn(area)} to carry on.`}</span>
      {back && (
        <Button size="sm" onClick={tour.resume}>
          Carry on with the tour
        </Button>
      )}
      <Button size="sm" variant="outline" onClick={tour.stop}>
        End tour
      </Button>
    </div>
  );
}

function Waiting() {
  const tour = useTourInternals();
  const [late, setLate] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setLate(true), MOMENT_AFTER_MS);
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') tour.stop();
    };
    document.addEventListener('keydown', onKey, true);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [tour]);
  if (!late) return null;
  return (
    <div className="qm-tour-pill" data-tour-ui="waiting" role="status" style={{ zIndex: TOUR_CARD_LAYER }}>
      <span>Just a moment…</span>
      <Button size="sm" variant="outline" onClick={tour.stop}>
        End tour
      </Button>
    </div>
  );
}

function StepView({ run }: { run: TourRun }) {
  const tour = useTourInternals();
  const planned = run.steps[run.index];
  const { step } = planned;
  const box = useTrackedBox(run.target);
  const win = useWindowSize();
  const card = useRef<HTMLDivElement>(null);
  const [cardHeight, setCardHeight] = useState(200);
  const usesPage = step.advanceOn === 'targetClick' || !!step.interactive;
  const { n, count } = stepCount(run.steps, run.index, run.skipped);
  const last = run.index === run.steps.length - 1;
  const detour = planned.inDetour;
  const lastOfDetour = !!detour && run.steps[run.index + 1]?.inDetour?.from !== detour.from;
  const tourStepsAfter = run.steps.slice(run.index + 1).some((s) => !s.inDetour);
  const forwardLabel = last ? 'Done' : lastOfDetour && tourStepsAfter ? 'Back to the tour' : step.skip ? 'Skip' : 'Next';

  useLayoutEffect(() => {
    const element = card.current;
    if (!element) return;
    const measure = () => setCardHeight(element.scrollHeight);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [planned.key]);

  // The card takes the focus when it shows.
  useEffect(() => {
    card.current?.focus({ preventScroll: true });
  }, [planned.key]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const element = card.current;
      if (!element) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        tour.stop();
      } else if ((event.key === 'ArrowRight' || event.key === 'ArrowLeft') && !isTyping(document.activeElement)) {
        event.preventDefault();
        if (event.key === 'ArrowRight') tour.next();
        else if (run.index > 0) tour.back();
      } else if (event.key === 'Tab' && !usesPage) {
        const focusable = [...element.querySelectorAll<HTMLElement>('button:not([disabled]), [href], [tabindex]:not([tabindex="-1"])')];
        if (!focusable.length) return;
        const at = focusable.indexOf(document.activeElement as HTMLElement);
        const to = event.shiftKey ? (at <= 0 ? focusable.length - 1 : at - 1) : at === focusable.length - 1 ? 0 : at + 1;
        event.preventDefault();
        focusable[to].focus();
      }
    };
    const onFocus = (event: FocusEvent) => {
      if (usesPage) return;
      const target = event.target as Element | null;
      if (target && !target.closest?.('[data-tour-ui]')) card.current?.focus({ preventScroll: true });
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('focusin', onFocus);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('focusin', onFocus);
    };
  }, [tour, run.index, usesPage]);

  const place: CardPlace = placeCard({ target: box, card: { height: cardHeight }, window: win, preferred: step.placement });
  const hole = box && {
    left: box.left - CUTOUT_PADDING,
    top: box.top - CUTOUT_PADDING,
    width: box.width + 2 * CUTOUT_PADDING,
    height: box.height + 2 * CUTOUT_PADDING,
  };
  const titleId = `qm-tour-title-${planned.key.replace(/[^a-zA-Z0-9_-]/g, '_')}`;
  return (
    <>
      <Scrim hole={hole} blockInside={!usesPage} />
      <div
        ref={card}
        className="qm-tour-card"
        data-tour-ui="card"
        data-tour-card=""
        data-side={place.side}
        role="dialog"
        aria-modal={!usesPage}
        aria-labelledby={titleId}
        tabIndex={-1}
        style={{ zIndex: TOUR_CARD_LAYER, left: place.left, top: place.top, width: place.width, maxHeight: place.maxHeight }}
      >
        {detour && <div className="qm-tour-detour-title">{detour.detour.title}</div>}
        <div className="qm-tour-head">
          <h2 id={titleId} className="qm-tour-title">
            {count > 1 && <span className="qm-sr-only">{`Step ${n} of ${count}: `}</span>}
            {step.title}
          </h2>
          <button type="button" className="qm-tour-close" aria-label="End the tour" title="End the tour. You can take it again from the ? tab on the right edge." onClick={tour.stop}>
            ×
          </button>
        </div>
        <div className="qm-tour-body">{planned.body}</div>
        {planned.detour && !detour && (
          <Button variant="link" className="qm-tour-detour" onClick={tour.takeDetour}>
            {planned.detour.label}
          </Button>
        )}
        {count > 1 && (
          <div className="qm-tour-progress">
            <div className="qm-tour-bar" role="progressbar" aria-valuemin={1} aria-valuemax={count} aria-valuenow={n} aria-label="Tour progress">
              <div style={{ width: `${(n / count) * 100}%` }} />
            </div>
            <span aria-hidden="true">{`${n} of ${count}`}</span>
          </div>
        )}
        <div className="qm-tour-buttons">
          {!last && (
            <Button size="sm" variant="ghost" onClick={tour.stop}>
              End tour
            </Button>
          )}
          <span className="qm-tour-spacer" />
          {(run.index > 0 || !!detour) && (
            <Button size="sm" variant="outline" onClick={tour.back}>
              Back
            </Button>
          )}
          <Button size="sm" onClick={tour.next}>
            {forwardLabel}
          </Button>
        </div>
      </div>
    </>
  );
}

/** The dimmed page. Presses outside the cut-out are blocked, and inside it unless the step uses the page. */
function Scrim({ hole, blockInside }: { hole?: Box; blockInside: boolean }) {
  const layer: CSSProperties = { zIndex: TOUR_LAYER };
  if (!hole) return <div className="qm-tour-scrim qm-tour-scrim-full" data-tour-ui="scrim" style={layer} />;
  const { left, top, width, height } = hole;
  const right = left + width;
  const bottom = top + height;
  return (
    <div className="qm-tour-layer" data-tour-ui="scrim" style={layer}>
      <div className="qm-tour-cutout" style={{ left, top, width, height }} />
      <div className="qm-tour-block" style={{ left: 0, top: 0, right: 0, height: Math.max(0, top) }} />
      <div className="qm-tour-block" style={{ left: 0, top: bottom, right: 0, bottom: 0 }} />
      <div className="qm-tour-block" style={{ left: 0, top, width: Math.max(0, left), height }} />
      <div className="qm-tour-block" style={{ left: right, top, right: 0, height }} />
      {blockInside && <div className="qm-tour-block" style={{ left, top, width, height }} />}
    </div>
  );
}
