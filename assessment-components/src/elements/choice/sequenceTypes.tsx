import { DndContext, MouseSensor, TouchSensor, closestCenter, useSensor, useSensors, type DragEndEvent, type Modifier } from '@dnd-kit/core';
import { SortableContext, arrayMove, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { cn } from '@quillmere/ui';
import { GripVertical } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { z } from 'zod';
import { HtmlView } from '../../html/HtmlView';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView } from '../../question-views/QuestionReviewView';
import { AnswerGuide } from '../inputs/AnswerGuide';
import { REQUIRED } from '../inputs/textTypes';
import { constructQuestion, isRequired, settingsOf } from '../inputRule';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { Picture } from './pieces';
import { shuffled } from '../inputRule';
import { imageSequenceWordPieces, sequenceWordPieces } from './wordExport';

export interface SequenceItem {
  id: string;
  text?: string;
  uploadId?: string;
}

const verticalOnly: Modifier = ({ transform }) => ({ ...transform, x: 0 });

export const sequenceItemsOf = (element: ElementInstance): SequenceItem[] =>
  (Array.isArray(settingsOf(element).items) ? (settingsOf(element).items as unknown[]) : [])
    .filter((item): item is Record<string, unknown> => typeof item === 'object' && item !== null && ['string', 'number'].includes(typeof (item as Record<string, unknown>).id))
    .map((item) => ({ ...item, id: String(item.id) }) as SequenceItem);

/** Where the list starts: the saved order when there is one, else the items, shuffled when the element asks. */
export function startingOrder(element: ElementInstance, saved: unknown): SequenceItem[] {
  if (Array.isArray(saved) && saved.length > 0) return saved.filter((item): item is SequenceItem => typeof item === 'object' && item !== null && 'id' in item);
  const items = sequenceItemsOf(element);
  return settingsOf(element).isShuffled !== false ? shuffled(items) : items;
}

/**
 * Moves items from the keyboard the way sortable lists do: Space or Enter picks the focused item
 * up, the up and down arrows move it one place, Space or Enter drops it, and Escape puts the list
 * back as it was. Kept apart from the pointer sensors, which measure the page; the keys only need
 * the list's order.
 */
function useKeyboardMoves(order: SequenceItem[], setOrder: (order: SequenceItem[]) => void, onDrop: (moved: boolean) => void, disabled: boolean) {
  const [lifted, setLifted] = useState<{ id: string; before: SequenceItem[] } | null>(null);
  const [announcement, setAnnouncement] = useState('');
  const handles = useRef(new Map<string, HTMLButtonElement>());
  const place = (id: string, list: SequenceItem[]) => `position ${list.findIndex((item) => item.id === id) + 1} of ${list.length}`;
  useEffect(() => {
    // A moved row is a moved element; keep the focus on its handle.
    if (lifted) handles.current.get(lifted.id)?.focus();
  }, [order, lifted]);
  const onKeyDown = (id: string) => (event: KeyboardEvent<HTMLButtonElement>) => {
    if (disabled) return;
    if (event.key === ' ' || event.key === 'Enter') {
      event.preventDefault();
      if (!lifted) {
        setLifted({ id, before: order });
        setAnnouncement(`Picked up item in ${place(id, order)}. Use the up and down arrow keys to move it, then Space to drop it.`);
      } else {
        const moved = lifted.before.some((item, index) => order[index]?.id !== item.id);
        setLifted(null);
        setAnnouncement(`Dropped item in ${place(lifted.id, order)}.`);
        onDrop(moved);
      }
    } else if (lifted && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
      event.preventDefault();
      const from = order.findIndex((item) => item.id === lifted.id);
      const to = Math.min(Math.max(from + (event.key === 'ArrowUp' ? -1 : 1), 0), order.length - 1);
      if (to === from) return;
      const next = arrayMove(order, from, to);
      setOrder(next);
      setAnnouncement(`Item moved to ${place(lifted.id, next)}.`);
    } else if (lifted && event.key === 'Escape') {
      event.preventDefault();
      setOrder(lifted.before);
      setLifted(null);
      setAnnouncement('Move cancelled.');
    }
  };
  const handleRef = (id: string) => (element: HTMLButtonElement | null) => {
    if (element) handles.current.set(id, element);
    else handles.current.delete(id);
  };
  return { lifted: lifted?.id, onKeyDown, handleRef, announcement };
}

function SortableRow({ item, index, disabled, lifted, onKeyDown, handleRef, children }: { item: SequenceItem; index: number; disabled: boolean; lifted: boolean; onKeyDown: (event: KeyboardEvent<HTMLButtonElement>) => void; handleRef: (element: HTMLButtonElement | null) => void; children: ReactNode }) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id: item.id, disabled });
  // The whole row answers the mouse and touch, so a pupil can take hold of the text or the
  // picture as well as the grip; the grip is the row's focusable handle for the keys.
  return (
    <li
      ref={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition }}
      data-sequence-item={item.id}
      {...listeners}
      className={cn(
        'qm-flex qm-touch-manipulation qm-select-none qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-bg-card qm-px-3 qm-py-2 qm-shadow-sm',
        !disabled && (isDragging ? 'qm-cursor-grabbing' : 'qm-cursor-grab'),
        (isDragging || lifted) && 'qm-relative qm-z-10 qm-shadow-md qm-ring-2 qm-ring-primary/40',
      )}
    >
      <button
        ref={handleRef}
        type="button"
        aria-label={`Move item ${index + 1}`}
        disabled={disabled}
        className="qm-flex qm-h-8 qm-w-8 qm-shrink-0 qm-cursor-grab qm-touch-none qm-items-center qm-justify-center qm-rounded-md qm-text-muted-foreground hover:qm-bg-muted focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring disabled:qm-cursor-default"
        {...attributes}
        aria-pressed={lifted || undefined}
        onKeyDown={onKeyDown}
      >
        <GripVertical className="qm-h-4 qm-w-4" aria-hidden />
      </button>
      <span className="qm-w-6 qm-shrink-0 qm-text-sm qm-font-semibold qm-tabular-nums qm-text-muted-foreground">{index + 1}.</span>
      <div className="qm-min-w-0 qm-flex-1">{children}</div>
    </li>
  );
}

function makeSequenceInput(kind: 'text' | 'image') {
  return function SequenceInput(props: FormComponentProps) {
    const { elementInstance: element, questionNumber, isAutofilled, isFormInitialized, submitValue, defaultValue, isInvalid } = props;
    const [order, setOrder] = useState(() => startingOrder(element, defaultValue));
    const [touched, setTouched] = useState(false);
    // Until the first move the list follows a new saved answer, and a changed item list.
    const itemsKey = kind === 'text' ? JSON.stringify(sequenceItemsOf(element)) : '';
    const followed = useRef({ defaultValue, itemsKey });
    if (!touched && (followed.current.defaultValue !== defaultValue || followed.current.itemsKey !== itemsKey)) {
      followed.current = { defaultValue, itemsKey };
      setOrder(startingOrder(element, defaultValue));
    }
    // The order goes to the form whenever it or the touched flag changes; only a moved list
    // saves, so the order first shown is in the form without a save.
    useEffect(() => {
      if (!isFormInitialized || isAutofilled) return;
      if (kind === 'image' && order.length === 0) return;
      submitValue(element.id, order, touched);
    }, [isFormInitialized, isAutofilled, submitValue, element.id, order, touched]);

    const sensors = useSensors(
      useSensor(MouseSensor, { activationConstraint: { distance: 5 } }),
      useSensor(TouchSensor, { activationConstraint: { delay: 300, tolerance: 5 } }),
    );
    const keys = useKeyboardMoves(order, setOrder, (moved) => moved && setTouched(true), isAutofilled);
    const onDragEnd = ({ active, over }: DragEndEvent) => {
      if (isAutofilled || !over || active.id === over.id) return;
      setOrder((held) => arrayMove(held, held.findIndex((item) => item.id === active.id), held.findIndex((item) => item.id === over.id)));
      setTouched(true);
    };
    const invalid = isInvalid && !touched;
    return (
      <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
        <p className="qm-m-0 qm-mb-2 qm-text-sm qm-text-muted-foreground">Drag the items into the right order, or pick one up with Space and move it with the arrow keys.</p>
        <DndContext sensors={sensors} collisionDetection={closestCenter} modifiers={[verticalOnly]} onDragEnd={onDragEnd}>
          <SortableContext items={order.map((item) => item.id)} strategy={verticalListSortingStrategy}>
            <ol aria-label={`Answer to question ${questionNumber ?? ''}`.trim()} className={cn('qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-2 qm-p-0', invalid && 'qm-rounded-lg qm-ring-2 qm-ring-destructive qm-ring-offset-2')}>
              {order.map((item, index) => (
                <SortableRow key={item.id} item={item} index={index} disabled={isAutofilled} lifted={keys.lifted === item.id} onKeyDown={keys.onKeyDown(item.id)} handleRef={keys.handleRef(item.id)}>
                  {kind === 'text' ? <HtmlView html={item.text ?? ''} className="[&_p]:qm-mb-0" /> : <Picture uploadId={item.uploadId} docs={element.uploadDocs} size={settingsOf(element).imageSize} alt="Sequence item" />}
                </SortableRow>
              ))}
            </ol>
          </SortableContext>
        </DndContext>
        <span role="status" aria-live="polite" data-sequence-announcement="" className="qm-sr-only">
          {keys.announcement}
        </span>
      </QuestionFrame>
    );
  };
}

const shared = { reviewComponent: QuestionReviewView, gradingComponent: QuestionGradingView, trainerGuideComponent: AnswerGuide };
const validateSequence = (element: ElementInstance, value: unknown) => !isRequired(element) || (Array.isArray(value) && value.length > 0);
const sequenceSchema = (element: ElementInstance) => (isRequired(element) ? z.array(z.unknown(), { error: REQUIRED }).min(1, REQUIRED) : z.array(z.unknown()).nullish());

export const sequenceDefinition: FormElementDefinition = {
  type: 'SequenceField',
  construct: constructQuestion('SequenceField', { items: [], isShuffled: true }, []),
  designerBtnElement: { label: 'Sequence Question' },
  formComponent: makeSequenceInput('text'),
  ...shared,
  validate: validateSequence,
  baseSchema: sequenceSchema,
  wordExport: async (element) => sequenceWordPieces(sequenceItemsOf(element)),
};

export const imageSequenceDefinition: FormElementDefinition = {
  type: 'ImageSequenceField',
  construct: constructQuestion('ImageSequenceField', { items: [], isShuffled: true, imageSize: 'medium' }, []),
  designerBtnElement: { label: 'Image Sequence Question' },
  formComponent: makeSequenceInput('image'),
  ...shared,
  validate: validateSequence,
  baseSchema: sequenceSchema,
  wordExport: async (element) => imageSequenceWordPieces(element, sequenceItemsOf(element)),
};

for (const definition of [sequenceDefinition, imageSequenceDefinition]) registerFormElement(definition);
