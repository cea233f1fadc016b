import { Popover, PopoverAnchor, PopoverContent, cn } from '@quillmere/ui';
import { useLayoutEffect, useMemo, useRef, useState, type MouseEvent, type ReactNode, type RefObject } from 'react';
import type { AnswerAnnotation } from '../model';
import type { ElementInstance } from '../elements/types';
import { HtmlView, VIEW_CLASSES } from '../html/HtmlView';
import { answerHtmlOf, colorOf, markBlanksHtml, markTargets, markTextHtml } from './annotationMarks';
import './annotations.css';

export interface AnnotatedAnswerProps {
  element: ElementInstance;
  value: unknown;
  annotations: AnswerAnnotation[];
  /** The answer as shown without marks, for the types whose marks frame an option, an item, the files or the whole value. */
  children?: ReactNode;
  className?: string;
}

/** Where a box lies within a container, for anchoring a popover on part of an answer. */
export interface AnchorBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export function boxWithin(container: Element, rect: DOMRect | undefined): AnchorBox {
  const outer = container.getBoundingClientRect();
  if (!rect) return { left: 0, top: 0, width: outer.width, height: 0 };
  return { left: rect.left - outer.left, top: rect.top - outer.top, width: rect.width, height: rect.height };
}

/** A zero-size stand-in at a box inside the answer, where a popover points. */
export function AnchorAt({ box }: { box: AnchorBox }) {
  return (
    <PopoverAnchor asChild>
      <span aria-hidden className="qm-pointer-events-none qm-absolute" style={{ left: box.left, top: box.top, width: box.width, height: box.height }} />
    </PopoverAnchor>
  );
}

/** The marked answer: its HTML with the marks inside it, or the plain rendering with its options, items or whole framed. */
export function useMarkedAnswer(element: ElementInstance, value: unknown, annotations: readonly AnswerAnnotation[]) {
  const html = useMemo(() => answerHtmlOf(element, value), [element, value]);
  return useMemo(() => {
    if (html === undefined) return undefined;
    return element.type === 'FillInTheBlankField' ? markBlanksHtml(html, annotations) : markTextHtml(html, annotations);
  }, [element.type, html, annotations]);
}

/** Frames the options, items, files or whole value named by annotations, on a rendering this component does not own. */
export function useTargetMarks(root: RefObject<HTMLElement | null>, annotations: readonly AnswerAnnotation[], active: boolean) {
  useLayoutEffect(() => {
    if (!active || !root.current) return undefined;
    const marked = markTargets(root.current, annotations);
    return () => {
      for (const element of marked) {
        element.classList.remove('qm-annotation', 'qm-annotation-block', ...['yellow', 'red', 'green', 'blue'].map((color) => `qm-annotation-${color}`));
        for (const name of ['data-annotation-id', 'data-marker-number', 'data-marker']) element.removeAttribute(name);
      }
    };
  });
}

const annotationAt = (target: EventTarget, annotations: readonly AnswerAnnotation[]) => {
  const mark = (target as Element).closest?.('[data-annotation-id]');
  const id = mark?.getAttribute('data-annotation-id');
  const annotation = annotations.find((entry) => entry.id === id);
  return annotation && mark ? { annotation, mark } : undefined;
};

/** What a mark says: its note, or that the marker left none. */
function NoteCard({ annotation }: { annotation: AnswerAnnotation }) {
  return (
    <div className="qm-flex qm-flex-col qm-gap-1">
      <p className="qm-m-0 qm-flex qm-items-center qm-gap-2 qm-text-xs qm-font-semibold qm-text-muted-foreground">
        <span className={cn('qm-inline-block qm-h-2.5 qm-w-2.5 qm-rounded-full', `qm-annotation-swatch-${colorOf(annotation.color)}`)} />
        Marker {annotation.markerNumber}
      </p>
      {annotation.note && annotation.note.replace(/<[^>]*>|&nbsp;/g, '').trim() !== '' ? (
        <HtmlView html={annotation.note} className="qm-text-sm" />
      ) : (
        <span className="qm-text-sm qm-italic qm-text-muted-foreground">No feedback provided</span>
      )}
    </div>
  );
}

/** A stored answer with the marker's highlights; hovering or clicking a highlight shows its note. */
export function AnnotatedAnswer({ element, value, annotations, children, className }: AnnotatedAnswerProps) {
  const container = useRef<HTMLDivElement>(null);
  const marked = useMarkedAnswer(element, value, annotations);
  useTargetMarks(container, annotations, marked === undefined);
  const [shown, setShown] = useState<{ annotation: AnswerAnnotation; box: AnchorBox; pinned: boolean }>();

  const show = (event: MouseEvent, pinned: boolean) => {
    const hit = annotationAt(event.target, annotations);
    if (!hit || !container.current) {
      if (pinned) setShown(undefined);
      return;
    }
    if (!pinned && shown?.pinned) return;
    if (pinned && shown?.pinned && shown.annotation.id === hit.annotation.id) return setShown(undefined);
    setShown({ annotation: hit.annotation, box: boxWithin(container.current, hit.mark.getClientRects()[0]), pinned });
  };
  const leave = (event: MouseEvent) => {
    if (shown && !shown.pinned && !annotationAt(event.relatedTarget ?? document.body, annotations)) setShown(undefined);
  };

  return (
    <div
      ref={container}
      data-annotated-answer
      className={cn('qm-relative', className)}
      onMouseOver={(event) => show(event, false)}
      onMouseOut={leave}
      onClick={(event) => show(event, true)}
    >
      {marked !== undefined ? <div className={VIEW_CLASSES} dangerouslySetInnerHTML={{ __html: marked }} /> : children}
      <Popover open={!!shown} onOpenChange={(open) => !open && setShown(undefined)}>
        {shown && <AnchorAt box={shown.box} />}
        {shown && (
          <PopoverContent side="top" align="start" className="qm-w-64 qm-p-3" onOpenAutoFocus={(event) => event.preventDefault()} data-testid="annotation-note">
            <NoteCard annotation={shown.annotation} />
          </PopoverContent>
        )}
      </Popover>
    </div>
  );
}
