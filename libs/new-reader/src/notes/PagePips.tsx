import type { NamedPerson } from '@quillmere/common';
import type { Annotation } from '@quillmere/data';
import { usersSelectors, useAppSelector } from '@quillmere/state';
import { grabRect } from '@quillmere/annotations';
import { cn } from '@quillmere/ui';
import { GraduationCap, MessageSquareText, Users } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { PdfPageLayerProps } from '../core/pageLayers';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useSavedAnnotationFilter } from '../highlights/useSavedAnnotationFilter';
import { knownColour } from '../highlights/highlightRecord';
import { skipNextToolbarToggle } from '../toolbars/toolbarToggleGuard';
import { highlightLines, initialsOf, ITEM_UNITS, type LineRect } from './itemThreads';
import { cornerName, pageMarkers, type PageMarker } from './pageMarkers';
import { useNotes } from './NotesProvider';
import { usePageAllThreads, type BookThread } from './useThreads';

type Marker = PageMarker<Annotation, BookThread['comments'][number]>;

/** The marker's hit area reaches this far round what it shows. */
const HIT = 10;
const MARKER = 24;
const CORNER = 28;
const EDGE = 6;
const CORNER_TOP = 8;

const PRESSED = 'qm-border-[hsl(var(--notes-accent))] qm-bg-[hsl(var(--notes-accent))] qm-text-white';

/**
 * A PDF page's notes in its right margin: the corner button that opens the page's thread strip,
 * a marker level with each note or item worth one, and the outline of the thread open in the
 * strip. Only the buttons take pointer events; a press on them does not reach the page.
 */
export function PagePips({ pageNumber, scale, zIndex }: PdfPageLayerProps) {
  const { thread, openThread, closeThread, userId, cloudId } = useNotes();
  const { location } = useDocumentWithExtras();
  const threads = usePageAllThreads(pageNumber);
  const filter = useSavedAnnotationFilter();
  const users = useAppSelector(usersSelectors.getUsers);
  const people = useMemo(() => new Map(users.map((user) => [user.id, user as NamedPerson])), [users]);
  const markers = useMemo(
    () => pageMarkers(threads, { userId, cloudId, people, filter, zoom: scale }),
    [threads, userId, cloudId, people, filter, scale],
  );

  const open = thread?.pageNumber === pageNumber;
  const expanded = open ? thread?.annotationId : undefined;
  const outlined = expanded ? threads.find((t) => t.annotation.id === expanded) : undefined;

  // Presses are handled where they land, before they bubble to the page's own listeners (which
  // pick highlights and show or hide the toolbars) and stopped there.
  const [layer, setLayer] = useState<HTMLDivElement | null>(null);
  const latest = useRef({ open, expanded, openThread, closeThread, pageNumber });
  latest.current = { open, expanded, openThread, closeThread, pageNumber };
  useEffect(() => {
    if (!layer) return;
    const stop = (event: Event) => {
      if ((event.target as Element | null)?.closest?.('button')) event.stopPropagation();
    };
    const onClick = (event: MouseEvent) => {
      const button = (event.target as Element | null)?.closest?.<HTMLButtonElement>('button[data-pip]');
      if (!button) return;
      event.stopPropagation();
      event.preventDefault();
      skipNextToolbarToggle();
      const l = latest.current;
      const id = button.dataset.pip;
      if (id === '') {
        if (l.open) l.closeThread();
        else l.openThread(l.pageNumber);
      } else if (id) {
        l.openThread(l.pageNumber, id);
      }
    };
    layer.addEventListener('pointerdown', stop);
    layer.addEventListener('mousedown', stop);
    layer.addEventListener('click', onClick);
    return () => {
      layer.removeEventListener('pointerdown', stop);
      layer.removeEventListener('mousedown', stop);
      layer.removeEventListener('click', onClick);
    };
  }, [layer]);

  const corner = cornerName(markers.length);
  return (
    <div ref={setLayer} className="qm-page-pips qm-pointer-events-none qm-absolute qm-inset-0" style={{ zIndex }} data-page-pips={pageNumber}>
      {outlined && <Outline thread={outlined} scale={scale} />}
      <button
        type="button"
        data-pip=""
        data-tour={location === String(pageNumber) ? 'reader.pageNotes' : undefined}
        aria-label={corner}
        aria-pressed={open}
        title="Notes and comments on this page"
        className="qm-pointer-events-auto qm-absolute qm-flex qm-items-center qm-justify-center qm-border-0 qm-bg-transparent qm-p-0 focus-visible:qm-outline-none [&:focus-visible>span]:qm-ring-2 [&:focus-visible>span]:qm-ring-ring"
        style={{ top: CORNER_TOP - HIT, right: EDGE - HIT, width: CORNER + 2 * HIT, height: CORNER + 2 * HIT }}
      >
        <span
          aria-hidden
          className={cn(
            'qm-flex qm-size-7 qm-items-center qm-justify-center qm-rounded-md qm-border qm-border-solid qm-shadow-sm qm-transition-colors',
            open ? PRESSED : 'qm-border-border qm-bg-background/95 qm-text-[hsl(var(--notes-accent))] hover:qm-bg-muted',
          )}
        >
          <MessageSquareText className="qm-size-4" />
        </span>
      </button>
      {markers.map((marker) => (
        <Pip key={marker.thread.annotation.id} marker={marker} pressed={expanded === marker.thread.annotation.id} people={people} />
      ))}
    </div>
  );
}

function Pip({ marker, pressed, people }: { marker: Marker; pressed: boolean; people: ReadonlyMap<string, NamedPerson> }) {
  const { thread, pip, top, name } = marker;
  const { annotation } = thread;
  const border = thread.item ? '#9ca3af' : annotation.color ? knownColour(annotation.color) : 'hsl(var(--notes-accent))';
  const status = pip.kind === 'shared' ? pip.status : undefined;
  const countBadge = !status && pip.comments > 0 && (pip.kind === 'theirs' || pip.kind === 'shared');
  let content;
  if (pip.kind === 'theirs') content = <span className="qm-text-[10px] qm-font-semibold qm-leading-none">{initialsOf(annotation.author ? people.get(annotation.author) : undefined)}</span>;
  else if (pip.kind === 'private') content = <span className="qm-text-[11px] qm-font-semibold qm-leading-none">{pip.comments}</span>;
  else content = pip.audience === 'class' ? <Users className="qm-size-3.5" /> : <GraduationCap className="qm-size-3.5" />;
  return (
    <button
      type="button"
      data-pip={annotation.id}
      data-pip-kind={pip.kind}
      aria-label={name}
      aria-pressed={pressed}
      title={name}
      className="qm-pointer-events-auto qm-absolute qm-flex qm-items-center qm-justify-center qm-border-0 qm-bg-transparent qm-p-0 focus-visible:qm-outline-none [&:focus-visible>span]:qm-ring-2 [&:focus-visible>span]:qm-ring-ring"
      style={{ top: top - HIT, right: EDGE - HIT, width: MARKER + 2 * HIT, height: MARKER + 2 * HIT }}
    >
      <span
        aria-hidden
        className={cn(
          'qm-relative qm-flex qm-size-6 qm-items-center qm-justify-center qm-border-2 qm-border-solid qm-shadow-sm qm-transition-colors',
          thread.item ? 'qm-rounded-md' : 'qm-rounded-full',
          pressed ? PRESSED : 'qm-bg-background qm-text-foreground',
        )}
        style={pressed ? undefined : { borderColor: border }}
      >
        {content}
        {status && (
          <span
            data-pip-status={status}
            className={cn('qm-absolute -qm-right-1 -qm-top-1 qm-size-3 qm-rounded-full qm-border-2 qm-border-solid qm-border-background', status === 'waiting' ? 'qm-bg-amber-500' : 'qm-bg-red-600')}
          />
        )}
        {countBadge && (
          <span
            data-pip-count=""
            className="qm-absolute -qm-right-2 -qm-top-2 qm-flex qm-h-3.5 qm-min-w-3.5 qm-items-center qm-justify-center qm-rounded-full qm-bg-slate-800 qm-px-0.5 qm-text-[9px] qm-font-semibold qm-leading-none qm-text-white"
          >
            {pip.comments}
          </span>
        )}
      </span>
    </button>
  );
}

/** The open thread's annotation outlined on the page: a highlight line by line, an item by the frame that picks it up. */
function Outline({ thread, scale }: { thread: BookThread; scale: number }) {
  const data = thread.annotation.data as { rects?: LineRect[]; rect?: { x: number; y: number; width: number; height: number } } | undefined;
  const ring = 'qm-pointer-events-none qm-absolute qm-box-border qm-border-2 qm-border-solid qm-border-[hsl(var(--notes-accent))]';
  if (thread.item) {
    if (!data?.rect) return null;
    const r = grabRect(thread.annotation.type ?? '', data.rect, data);
    const k = ITEM_UNITS * scale;
    return <div data-thread-outline="" className={cn(ring, 'qm-rounded-md')} style={{ left: r.x * k - 3, top: r.y * k - 3, width: r.width * k + 6, height: r.height * k + 6 }} />;
  }
  return (
    <>
      {highlightLines(data?.rects ?? []).map((line, i) => (
        <div
          key={i}
          data-thread-outline=""
          className={cn(ring, 'qm-rounded-[3px]')}
          style={{ left: line.left * scale - 2, top: line.top * scale - 2, width: line.width * scale + 4, height: line.height * scale + 4 }}
        />
      ))}
    </>
  );
}
