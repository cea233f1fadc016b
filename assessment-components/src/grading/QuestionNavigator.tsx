import { Tooltip, TooltipContent, TooltipTrigger, cn } from '@quillmere/ui';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { ContentNode } from '../model';
import type { JudgedElement } from './judgement';
import {
  navigatorEntries,
  questionNearestMiddle,
  scrollTopToShow,
  type FrameStatus,
  type NavigatorButton,
  type NavigatorStatus,
} from './navigatorModel';

export interface QuestionNavigatorProps {
  elements: readonly (ContentNode & JudgedElement)[];
  /** Each question's marks as the grading form holds them now. */
  answers: Readonly<Record<string, { marks: number | null } | undefined>>;
  unchosenIds?: ReadonlySet<string>;
  onQuestionClick?: (questionId: string) => void;
  startingQuestionNumber?: number;
  className?: string;
}

const BUTTON_TONE: Record<NavigatorStatus, string> = {
  notSelected: 'qm-border-dashed qm-border-muted-foreground/50 qm-bg-background qm-text-muted-foreground',
  unmarked: 'qm-border-slate-300 qm-bg-slate-100 qm-text-slate-700',
  satisfactory: 'qm-border-emerald-600 qm-bg-emerald-500 qm-text-white',
  notYetSatisfactory: 'qm-border-red-600 qm-bg-red-500 qm-text-white',
};

const FRAME_TONE: Record<FrameStatus, string> = {
  neutral: 'qm-border-border',
  satisfactory: 'qm-border-emerald-500 qm-bg-emerald-50',
  notYetSatisfactory: 'qm-border-red-500 qm-bg-red-50',
};

/** A question on the page: the marking screen's own frame around it, else the question's own. */
const questionSelector = (id: string) => `[data-grading-question="${CSS.escape(id)}"], [data-question-id="${CSS.escape(id)}"]`;

/** The element that scrolls the page the question sits in: its nearest scrolling ancestor, else the document. */
function scrollerOf(element: Element): HTMLElement {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight) return node;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/** The part of the scroller the reader sees, below whatever sticks to its top (the grading bar). */
function visibleBand(scroller: HTMLElement, stickyBottom: number) {
  const isDocument = scroller === document.scrollingElement || scroller === document.documentElement;
  const top = Math.max(isDocument ? 0 : scroller.getBoundingClientRect().top, stickyBottom);
  const bottom = isDocument ? window.innerHeight : scroller.getBoundingClientRect().bottom;
  return { top, height: Math.max(0, bottom - top) };
}

const stickyBottomOf = () => document.querySelector('[data-testid="save-status-bar"]')?.getBoundingClientRect().bottom ?? 0;

/** Brings a question into view: its top just below the bar when it is taller than the view, else centred. */
export function scrollToQuestion(element: Element, behavior: ScrollBehavior = 'smooth') {
  const scroller = scrollerOf(element);
  const band = visibleBand(scroller, stickyBottomOf());
  const rect = element.getBoundingClientRect();
  const documentTop = scroller.scrollTop + rect.top - band.top;
  scroller.scrollTo({ top: scrollTopToShow(documentTop, rect.height, band.height), behavior });
}

/**
 * Reaches a question that may not be on the page yet (inside a group still waiting to mount):
 * the room kept for it, or the nearest shown ancestor, is brought into view so that it mounts,
 * and the question is looked for again every 200 ms for up to 6 seconds. `ancestorIds` run from
 * the outermost group inwards. Answers a function that stops looking.
 */
export function revealQuestion(id: string, ancestorIds: readonly string[], onFound?: (element: Element) => void): () => void {
  const find = () => document.querySelector(questionSelector(id));
  const approach = () => {
    for (const candidate of [id, ...[...ancestorIds].reverse()]) {
      const waiting = document.querySelector(`[data-question-placeholder="${CSS.escape(candidate)}"]`);
      if (waiting) return scrollToQuestion(waiting, 'auto');
    }
    const shown = [...ancestorIds].reverse().map((ancestor) => document.querySelector(questionSelector(ancestor))).find(Boolean);
    if (shown) scrollToQuestion(shown, 'auto');
  };
  const now = find();
  if (now) {
    scrollToQuestion(now);
    onFound?.(now);
    return () => undefined;
  }
  approach();
  let tries = 0;
  const timer = window.setInterval(() => {
    tries += 1;
    const found = find();
    if (found) {
      window.clearInterval(timer);
      scrollToQuestion(found);
      onFound?.(found);
    } else if (tries >= 30) window.clearInterval(timer);
    else approach();
  }, 200);
  return () => window.clearInterval(timer);
}

/** Each element's enclosing groups, outermost first. */
export function ancestorsById(elements: readonly ContentNode[]): Map<string, string[]> {
  const out = new Map<string, string[]>();
  const visit = (list: readonly ContentNode[] | undefined, path: string[]) => {
    for (const element of list ?? []) {
      out.set(element.id, path);
      if (element.content?.length) visit(element.content, [...path, element.id]);
    }
  };
  visit(elements, []);
  return out;
}

/**
 * Follows which question is nearest the middle of the view. Scrolling and resizing are answered
 * at most once a frame; the questions are looked up again at most every 500 ms, and only after
 * the page changed.
 */
function useQuestionInView(ids: readonly string[]): string | undefined {
  const [current, setCurrent] = useState<string | undefined>(undefined);
  const key = ids.join(' ');
  useEffect(() => {
    const wanted = key ? key.split(' ') : [];
    let found: Array<{ id: string; element: Element }> = [];
    let foundAt = -Infinity;
    let changed = true;
    let frame = 0;
    const refind = () => {
      const now = performance.now();
      if (!changed || now - foundAt < 500) return;
      changed = false;
      foundAt = now;
      found = wanted.map((id) => ({ id, element: document.querySelector(questionSelector(id)) })).filter((entry): entry is { id: string; element: Element } => !!entry.element);
    };
    const measure = () => {
      frame = 0;
      refind();
      const bandTop = stickyBottomOf();
      const height = window.innerHeight - bandTop;
      const boxes = found.map(({ id, element }) => {
        const rect = element.getBoundingClientRect();
        return { id, top: rect.top - bandTop, bottom: rect.bottom - bandTop };
      });
      setCurrent(questionNearestMiddle(boxes, height));
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    const observer = new MutationObserver(() => {
      changed = true;
      schedule();
    });
    observer.observe(document.body, { childList: true, subtree: true });
    document.addEventListener('scroll', schedule, { capture: true, passive: true });
    window.addEventListener('resize', schedule);
    schedule();
    return () => {
      observer.disconnect();
      document.removeEventListener('scroll', schedule, { capture: true });
      window.removeEventListener('resize', schedule);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [key]);
  return current;
}

function NavButton({ entry, current, onClick }: { entry: NavigatorButton; current: boolean; onClick: () => void }) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <button
          type="button"
          aria-label={entry.accessibleName}
          aria-current={current ? 'location' : undefined}
          data-status={entry.status}
          data-question-target={entry.id}
          onClick={onClick}
          className={cn(
            'qm-flex qm-h-8 qm-min-w-8 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-md qm-border qm-px-1.5 qm-text-xs qm-font-semibold qm-transition-shadow',
            'focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring',
            BUTTON_TONE[entry.status],
            current && 'qm-ring-2 qm-ring-primary qm-ring-offset-1',
          )}
        >
          {entry.label}
        </button>
      </TooltipTrigger>
      <TooltipContent>{entry.tooltip}</TooltipContent>
    </Tooltip>
  );
}

/** Where each question stands, one button per question; a press brings the question into view. */
export function QuestionNavigator({ elements, answers, unchosenIds, onQuestionClick, startingQuestionNumber = 1, className }: QuestionNavigatorProps) {
  const entries = useMemo(
    () => navigatorEntries({ elements, marksOf: (id) => answers[id]?.marks, unchosenIds, startingQuestionNumber }),
    [elements, answers, unchosenIds, startingQuestionNumber],
  );
  const ids = useMemo(() => entries.flatMap((entry) => (entry.kind === 'question' ? [entry.button.id] : entry.buttons.map((item) => item.id))), [entries]);
  const current = useQuestionInView(ids);
  const ancestors = useMemo(() => ancestorsById(elements), [elements]);
  const stop = useRef<() => void>(() => undefined);
  useEffect(() => () => stop.current(), []);

  const go = (id: string) => {
    stop.current();
    stop.current = revealQuestion(id, ancestors.get(id) ?? []);
    onQuestionClick?.(id);
  };

  return (
    <nav aria-label="Questions" data-testid="question-navigator" className={cn('qm-flex qm-flex-wrap qm-items-start qm-gap-1.5', className)}>
      {entries.map((entry) =>
        entry.kind === 'question' ? (
          <NavButton key={entry.button.id} entry={entry.button} current={current === entry.button.id} onClick={() => go(entry.button.id)} />
        ) : (
          <div
            key={entry.id}
            role="group"
            aria-label={`Question ${entry.number}`}
            data-frame-status={entry.status}
            className={cn('qm-flex qm-shrink-0 qm-items-center qm-gap-1 qm-rounded-lg qm-border qm-px-1 qm-py-0.5', FRAME_TONE[entry.status])}
          >
            <span className="qm-px-0.5 qm-text-xs qm-font-semibold qm-text-muted-foreground">{entry.number}</span>
            {entry.buttons.map((item) => (
              <NavButton key={item.id} entry={item} current={current === item.id} onClick={() => go(item.id)} />
            ))}
          </div>
        ),
      )}
    </nav>
  );
}
