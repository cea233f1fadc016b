import { authSelectors, cloudsSelectors, useAppSelector } from '@quillmere/state';
import { cn } from '@quillmere/ui';
import { useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { KEEPS_SELECTION_ATTRIBUTE } from '../core/constants';
import { useOptionalNotes } from '../notes/NotesProvider';
import { BAR_HEIGHT, type BarPlace, type Viewer } from './barRules';


/** Stacking of the selection's bars and outlines over the page: above the tool layers. */
const BAR_Z = 190;

/** The user as the item bars see them: who teaches the open cloud, and whether their sharing is reviewed. */
export function useViewer(): Viewer {
  const notes = useOptionalNotes();
  const user = useAppSelector(authSelectors.getUser);
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  const cloudId = notes?.cloudId;
  const admins = cloudId ? (clouds[cloudId]?.admins ?? []) : [];
  const userId = user.id ?? '';
  const isTrainer = notes?.isTrainer ?? false;
  const role = user.role;
  return useMemo(
    () => ({ userId, cloudId, isTrainer, isStudent: !isTrainer && role === 'Student', hasTeachers: admins.some((id) => id !== userId) }),
    // The admins list is compared by its members: the store hands out a new one on every cloud load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [userId, cloudId, isTrainer, role, admins.join(',')],
  );
}

export const BAR_BUTTON =
  'qm-inline-flex qm-h-7 qm-items-center qm-justify-center qm-gap-1 qm-rounded-md qm-px-2 qm-text-xs qm-font-medium qm-text-slate-700 qm-transition-colors hover:qm-bg-slate-100 focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-sky-600 [@media(pointer:coarse)]:qm-h-10';
export const BAR_DELETE = cn(BAR_BUTTON, 'qm-w-7 qm-px-0 qm-text-red-700 hover:qm-bg-red-50 [@media(pointer:coarse)]:qm-w-10');

/**
 * A bar over the page for the selected items: a toolbar the page's own press handlers leave alone,
 * so that pressing it neither deselects nor starts a drag.
 */
export function SelectionBar({ label, place, note, dataName, children }: { label: string; place: BarPlace; note?: string; dataName: string; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const shift = useKeptOnPage(ref, `${place.top},${place.left},${place.right}`);
  return (
    <div
      ref={ref}
      role="toolbar"
      aria-label={label}
      {...{ [KEEPS_SELECTION_ATTRIBUTE]: '', [dataName]: '' }}
      className={cn('qm-absolute qm-flex qm-gap-1', place.above ? 'qm-flex-col-reverse' : 'qm-flex-col', place.left !== undefined ? 'qm-items-start' : 'qm-items-end')}
      style={{
        // Above the item the bar keeps its place and a note goes above it, clear of the item.
        ...(place.above ? { bottom: `calc(100% - ${place.top + BAR_HEIGHT}px)` } : { top: place.top }),
        ...(place.left !== undefined ? { left: place.left } : { right: `calc(100% - ${place.right ?? 0}px)` }),
        zIndex: BAR_Z,
        pointerEvents: 'auto',
        transform: shift ? `translateX(${shift}px)` : undefined,
      }}
      onPointerDown={(event) => event.stopPropagation()}
      onMouseDown={(event) => event.stopPropagation()}
      onClick={(event) => event.stopPropagation()}
    >
      <div
        className="qm-flex qm-items-center qm-gap-1 qm-whitespace-nowrap qm-rounded-lg qm-border qm-border-slate-200 qm-bg-white/95 qm-px-1.5 qm-shadow-md qm-backdrop-blur"
        style={{ minHeight: BAR_HEIGHT }}
      >
        {children}
      </div>
      {note && <p className="qm-m-0 qm-max-w-60 qm-rounded-md qm-bg-white/95 qm-px-2 qm-py-1 qm-text-xs qm-text-slate-600 qm-shadow-sm">{note}</p>}
    </div>
  );
}

/** How far the bar must move across to lie wholly on its page: a wide bar by a narrow item near an edge. */
function useKeptOnPage(ref: { current: HTMLElement | null }, place: string): number {
  const [shift, setShift] = useState(0);
  useLayoutEffect(() => {
    const bar = ref.current;
    const page = bar?.offsetParent as HTMLElement | null;
    if (!bar || !page) return;
    const left = bar.offsetLeft;
    const over = left + bar.offsetWidth - page.clientWidth;
    setShift(left < 0 ? -left : over > 0 ? -Math.min(over, left) : 0);
  }, [ref, place]);
  return shift;
}

export const BarDivider = () => <span aria-hidden className="qm-mx-0.5 qm-h-5 qm-w-px qm-bg-slate-200" />;
