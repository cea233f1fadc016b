import { Button, Label, Popover, PopoverContent, Textarea, cn } from '@quillmere/ui';
import { useId, useMemo, useRef, useState, type MouseEvent } from 'react';
import type { AnswerAnnotation } from '../model';
import { AnchorAt, boxWithin, useMarkedAnswer, type AnchorBox } from './AnnotatedAnswer';
import { ANNOTATION_COLORS, colorOf, isTextAnswerType, noteHtml, noteText, selectionOffsets } from './annotationMarks';
import { annotationHolding, isRangeInside, newAnnotationId, nextMarkerNumber, type AnnotationChange } from './annotationRanges';
import { AnsweredValueView, isEmptyAnswer, type AnsweredValueViewProps } from './AnsweredValueView';
import { VIEW_CLASSES } from '../html/HtmlView';

export interface AnswerAnnotatorProps extends AnsweredValueViewProps {
  /** Called with each annotation the marker adds, changes or deletes. */
  onChange: (change: AnnotationChange) => void;
}

interface Editing {
  annotation: AnswerAnnotation;
  existing: boolean;
  box: AnchorBox;
}

const COLOR_NAMES: Record<string, string> = { yellow: 'Yellow', red: 'Red', green: 'Green', blue: 'Blue' };

const NONE: AnswerAnnotation[] = [];

const clearSelection = () => window.getSelection()?.removeAllRanges();

/** The marker's form for one annotation: colour, note, and the actions. */
function AnnotationEditor({ editing, onSave, onDelete, onClose }: { editing: Editing; onSave: (annotation: AnswerAnnotation) => void; onDelete: () => void; onClose: () => void }) {
  const [color, setColor] = useState(colorOf(editing.annotation.color));
  const [note, setNote] = useState(() => noteText(editing.annotation.note));
  const noteId = useId();
  const save = () => {
    const html = note.trim() === noteText(editing.annotation.note) ? editing.annotation.note : noteHtml(note);
    onSave({ ...editing.annotation, color, note: html });
  };
  return (
    <Popover open onOpenChange={(open) => !open && onClose()}>
      <AnchorAt box={editing.box} />
      <PopoverContent side="bottom" align="start" className="qm-flex qm-w-72 qm-flex-col qm-gap-3 qm-p-3" data-testid="annotation-editor" onEscapeKeyDown={onClose}>
        {editing.annotation.text && editing.annotation.targetType !== 'file' ? (
          <p className="qm-m-0 qm-line-clamp-2 qm-border-l-4 qm-border-muted qm-pl-2 qm-text-xs qm-italic qm-text-muted-foreground">{editing.annotation.text.replace(/<[^>]*>/g, '')}</p>
        ) : null}
        <div className="qm-flex qm-flex-col qm-gap-1.5">
          <span className="qm-text-sm qm-font-medium">Highlight color:</span>
          <div className="qm-flex qm-gap-2" role="group" aria-label="Highlight color">
            {ANNOTATION_COLORS.map((choice) => (
              <button
                key={choice}
                type="button"
                aria-label={COLOR_NAMES[choice]}
                aria-pressed={color === choice}
                onClick={() => setColor(choice)}
                className={cn(
                  'qm-h-7 qm-w-7 qm-rounded-full qm-border-2 qm-border-white qm-shadow qm-outline-none qm-ring-offset-2 focus-visible:qm-ring-2 focus-visible:qm-ring-ring',
                  `qm-annotation-swatch-${choice}`,
                  color === choice && 'qm-ring-2 qm-ring-foreground',
                )}
              />
            ))}
          </div>
        </div>
        <div className="qm-flex qm-flex-col qm-gap-1.5">
          <Label htmlFor={noteId}>Notes (optional):</Label>
          <Textarea id={noteId} value={note} onChange={(event) => setNote(event.target.value)} placeholder="Add your feedback or notes..." rows={3} autoFocus />
        </div>
        <div className="qm-flex qm-flex-wrap qm-justify-end qm-gap-2">
          {editing.existing && (
            <Button size="sm" variant="destructive" className="qm-mr-auto" onClick={onDelete}>
              Delete
            </Button>
          )}
          <Button size="sm" variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button size="sm" onClick={save}>
            {editing.existing ? 'Update Annotation' : 'Add Annotation'}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}

/** What the student put in one blank, as the annotation's text. */
function blankValue(value: unknown, blankId: string): string {
  if (typeof value === 'string') return blankId === '0' ? value : '';
  const blanks = Array.isArray(value) ? (value as Array<{ id?: unknown; value?: unknown }>) : [];
  const blank = blanks.find((entry) => String(entry.id) === blankId) ?? blanks[Number(blankId)];
  return typeof blank?.value === 'string' ? blank.value : '';
}

/**
 * An answer the marker annotates: text answers by selecting part of the text, blanks by clicking
 * one, uploaded files as a whole. Other answers show their stored annotations without change.
 */
export function AnswerAnnotator(props: AnswerAnnotatorProps) {
  const { element, value, onChange } = props;
  const annotations = props.annotations ?? NONE;
  const container = useRef<HTMLDivElement>(null);
  const text = useRef<HTMLDivElement>(null);
  const [editing, setEditing] = useState<Editing>();
  // While a new one is being written, its stretch is shown shaded: the selection itself goes
  // when the note field takes the focus.
  const shownAnnotations = useMemo(() => (editing && !editing.existing && editing.annotation.targetType !== 'file' ? [...annotations, editing.annotation] : annotations), [annotations, editing]);
  const marked = useMarkedAnswer(element, value, shownAnnotations);
  const files = element.type === 'FileUpload';

  if (isEmptyAnswer(value) || (marked === undefined && !files)) return <AnsweredValueView {...props} />;

  const fresh = (fields: Partial<AnswerAnnotation>): AnswerAnnotation => ({
    id: newAnnotationId(),
    text: '',
    note: '',
    color: 'yellow',
    markerNumber: nextMarkerNumber(annotations),
    ...fields,
  });
  const open = (annotation: AnswerAnnotation, existing: boolean, rect: DOMRect | undefined) => {
    if (container.current) setEditing({ annotation, existing, box: boxWithin(container.current, rect) });
  };
  const close = () => {
    setEditing(undefined);
    clearSelection();
  };

  const onSelect = () => {
    if (editing || !text.current || !isTextAnswerType(element.type)) return;
    const selection = window.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return;
    const range = selection.getRangeAt(0);
    const offsets = selectionOffsets(text.current, range);
    const length = text.current.textContent?.length ?? 0;
    if (!offsets || !isRangeInside(offsets.startOffset, offsets.endOffset, length)) return;
    const holding = annotationHolding(annotations, offsets.startOffset, offsets.endOffset, length);
    const rect = range.getClientRects()[0] ?? range.getBoundingClientRect();
    if (holding) open(holding, true, rect);
    else open(fresh({ ...offsets, annotationType: 'text', targetType: 'text' }), false, rect);
  };

  const onClick = (event: MouseEvent) => {
    if (editing || !window.getSelection()?.isCollapsed) return;
    const target = event.target as Element;
    const mark = target.closest?.('[data-annotation-id]');
    const existing = annotations.find((annotation) => annotation.id === mark?.getAttribute('data-annotation-id'));
    if (existing && mark) return open(existing, true, mark.getClientRects()[0]);
    const blank = element.type === 'FillInTheBlankField' ? target.closest?.('[data-blank-id]') : null;
    const blankId = blank?.getAttribute('data-blank-id');
    if (blank && blankId !== null && blankId !== undefined) {
      open(fresh({ blankId, annotationType: 'blank', text: blankValue(value, blankId), startOffset: 0, endOffset: 0 }), false, blank.getClientRects()[0]);
    }
  };

  const editor = editing && (
    <AnnotationEditor
      key={editing.annotation.id}
      editing={editing}
      onClose={close}
      onDelete={() => {
        onChange({ remove: editing.annotation.id });
        close();
      }}
      onSave={(annotation) => {
        onChange({ save: annotation });
        close();
      }}
    />
  );

  if (files) {
    const uploadIds = Array.isArray(value) ? value : ((value as { uploadIds?: unknown[] }).uploadIds ?? []);
    const fileAnnotation = annotations.find((annotation) => annotation.targetType === 'file');
    return (
      <div ref={container} className="qm-relative qm-flex qm-flex-col qm-items-start qm-gap-2">
        <AnsweredValueView {...props} className="qm-w-full" />
        <Button
          size="sm"
          variant="outline"
          onClick={(event) =>
            fileAnnotation
              ? open(fileAnnotation, true, event.currentTarget.getBoundingClientRect())
              : open(fresh({ targetType: 'file', targetId: 'file', targetValue: uploadIds.join(','), text: 'Files' }), false, event.currentTarget.getBoundingClientRect())
          }
        >
          {fileAnnotation ? 'Edit File Annotation' : 'Annotate Files'}
        </Button>
        {editor}
      </div>
    );
  }

  return (
    <div ref={container} className="qm-relative" data-answer-annotator onMouseUp={onSelect} onKeyUp={(event) => event.shiftKey && onSelect()} onClick={onClick}>
      <div ref={text} data-answer-view={element.type} className={cn(VIEW_CLASSES, 'qm-min-w-0 qm-break-words', element.type === 'FillInTheBlankField' && '[&_[data-blank-id]]:qm-cursor-pointer')} dangerouslySetInnerHTML={{ __html: marked! }} />
      {editor}
    </div>
  );
}

