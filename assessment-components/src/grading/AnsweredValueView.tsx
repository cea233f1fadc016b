import { Slider, cn } from '@quillmere/ui';
import { format } from 'date-fns';
import { Circle, CircleDot, Square, SquareCheck } from 'lucide-react';
import type { ReactNode } from 'react';
import type { AnswerAnnotation, UploadDoc } from '../model';
import { HtmlView } from '../html/HtmlView';
import type { ElementInstance } from '../elements/types';
import { UploadDocCard } from '../question-views/UploadDocCard';
import { answerRendererOf } from './answerRenderers';
import { AnnotatedAnswer } from './AnnotatedAnswer';
import { fillBlanksHtml } from './blanksHtml';

export interface AnsweredValueViewProps {
  element: ElementInstance;
  value: unknown;
  uploadDocs?: UploadDoc[];
  annotations?: AnswerAnnotation[] | null;
  className?: string;
}

const NO_ANSWER = 'No answer provided';

const attrs = (element: ElementInstance) => (element.extraAttributes ?? {}) as Record<string, unknown>;
const list = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** Nothing to show: no value, a blank text, an empty list or map. */
export function isEmptyAnswer(value: unknown): boolean {
  if (value === null || value === undefined) return true;
  if (typeof value === 'string') return value.trim() === '';
  if (Array.isArray(value)) return value.length === 0;
  if (isObject(value)) return Object.keys(value).length === 0;
  return false;
}

function readDate(value: unknown): Date | undefined {
  if (typeof value !== 'string' && typeof value !== 'number') return undefined;
  const time = typeof value === 'number' ? value : Date.parse(value);
  return Number.isFinite(time) ? new Date(time) : undefined;
}

const localDate = (value: unknown) => {
  const date = readDate(value);
  return date ? format(date, 'PPP') : undefined;
};

const muted = (text: string) => <span className="qm-text-muted-foreground qm-italic">{text}</span>;

/** An image an item names: the element's document with that id, else the id itself as an address. */
export function imageAddressOf(uploadId: unknown, docs: readonly UploadDoc[] | undefined): string | undefined {
  if (typeof uploadId !== 'string' || uploadId === '') return undefined;
  return docs?.find((doc) => doc.id === uploadId)?.presignedURL || uploadId;
}

const IMAGE_SIZES: Record<string, string> = {
  small: 'qm-max-h-24 qm-max-w-24',
  medium: 'qm-max-h-40 qm-max-w-40 md:qm-max-h-48 md:qm-max-w-48',
  large: 'qm-max-h-64 qm-max-w-64 md:qm-max-h-80 md:qm-max-w-80',
  original: 'qm-max-w-full',
};

function gameSummary(type: string, value: Record<string, unknown>): string {
  if (type === 'HangmanField') {
    const letters = list<string>(value.guessedLetters);
    const state = value.solved === true ? 'Solved' : value.failed === true ? 'Not solved' : 'In progress';
    return `${state} · ${letters.length} letters guessed (${letters.join(', ') || 'none'}) · ${Number(value.wrongGuessCount ?? 0)} wrong`;
  }
  if (type === 'WordSearchField') {
    const words = list<string>(value.foundWords);
    return `${value.solved === true ? 'Solved' : 'In progress'} · found ${words.length}: ${words.join(', ') || 'none'}`;
  }
  const result = typeof value.result === 'number' ? String(value.result) : 'no result';
  return `${typeof value.expression === 'string' && value.expression ? value.expression : 'No equation'} = ${result} (target ${String(value.target ?? '?')})`;
}

function builtIn({ element, value, uploadDocs }: AnsweredValueViewProps): ReactNode {
  const settings = attrs(element);
  switch (element.type) {
    case 'SequenceField':
      return (
        <ol className="qm-m-0 qm-flex qm-list-decimal qm-flex-col qm-gap-1 qm-pl-5">
          {list<{ id?: string; text?: string }>(value).map((item, index) => (
            <li key={item.id ?? index} data-item-id={item.id}>
              <HtmlView html={item.text ?? ''} inline />
            </li>
          ))}
        </ol>
      );
    case 'ImageSequenceField':
      return (
        <ol className="qm-m-0 qm-flex qm-list-decimal qm-flex-wrap qm-gap-3 qm-pl-5">
          {list<{ id?: string; uploadId?: string }>(value).map((item, index) => {
            const src = imageAddressOf(item.uploadId, element.uploadDocs ?? uploadDocs);
            return (
              <li key={item.id ?? index} data-item-id={item.id}>
                {src ? <img src={src} alt="Sequence item" crossOrigin="anonymous" className={cn('qm-rounded', IMAGE_SIZES[String(settings.imageSize ?? 'original')] ?? IMAGE_SIZES.original)} /> : muted('Image not found')}
              </li>
            );
          })}
        </ol>
      );
    case 'SliderField': {
      const min = typeof settings.minValue === 'number' ? settings.minValue : 0;
      const max = typeof settings.maxValue === 'number' ? settings.maxValue : 100;
      const step = typeof settings.step === 'number' ? settings.step : 1;
      return (
        <div className="qm-flex qm-items-center qm-gap-3">
          <span className="qm-text-xs qm-text-muted-foreground">{min}</span>
          <Slider value={[Number(value)]} min={min} max={max} step={step} disabled aria-label="Answer" className="qm-max-w-sm" />
          <span className="qm-text-xs qm-text-muted-foreground">{max}</span>
          <span className="qm-font-semibold">{String(value)}</span>
        </div>
      );
    }
    case 'CheckboxField':
      return value === true ? 'Checked' : 'Unchecked';
    case 'ChoiceField': {
      const options = list<string>(settings.options);
      const multiple = settings.isMultiple === true;
      const chosen = new Set(multiple ? list<string>(value) : [value]);
      return (
        <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0">
          {options.map((option, index) => {
            const picked = chosen.has(option);
            const Icon = multiple ? (picked ? SquareCheck : Square) : picked ? CircleDot : Circle;
            return (
              <li key={index} data-option-index={index} className={cn('qm-flex qm-items-center qm-gap-2', picked && 'qm-font-semibold')}>
                <Icon className="qm-h-4 qm-w-4 qm-shrink-0" aria-label={picked ? 'chosen' : 'not chosen'} />
                <HtmlView html={option} inline />
              </li>
            );
          })}
        </ul>
      );
    }
    case 'MatchField': {
      const items = list<{ id: string | number; text?: string }>(settings.items);
      const pairs = isObject(value) ? value : {};
      return (
        <div className="qm-grid qm-grid-cols-2 qm-gap-x-6 qm-gap-y-1 qm-text-sm">
          <span className="qm-font-semibold">{String(settings.itemsHeading ?? 'Items')}</span>
          <span className="qm-font-semibold">{String(settings.optionsHeading ?? 'Options')}</span>
          {items.map((item) => {
            const pair = pairs[String(item.id)] as { option?: { text?: string } } | undefined;
            return [
              <div key={`i${item.id}`} data-item-id={item.id}>
                <HtmlView html={item.text ?? ''} />
              </div>,
              pair?.option ? <HtmlView key={`o${item.id}`} html={pair.option.text ?? ''} /> : <span key={`o${item.id}`}>{muted('Select...')}</span>,
            ];
          })}
        </div>
      );
    }
    case 'FillInTheBlankField': {
      const textHtml = typeof settings.textHtml === 'string' ? settings.textHtml : '';
      if (typeof value === 'string') {
        return (
          <div className="qm-flex qm-flex-col qm-gap-2">
            <p className="qm-m-0 qm-text-sm qm-text-amber-700">
              This question's format was changed after the student completed their answer, so it may look a little strange.
            </p>
            <HtmlView html={fillBlanksHtml(textHtml, [{ id: '0', value }])} />
          </div>
        );
      }
      return <HtmlView html={fillBlanksHtml(textHtml, list(value))} />;
    }
    case 'HangmanField':
    case 'WordSearchField':
    case 'CountdownField':
      return isObject(value) ? gameSummary(element.type, value) : muted(NO_ANSWER);
    case 'FileUpload': {
      const ids = Array.isArray(value) ? list<string>(value) : isObject(value) ? list<string>(value.uploadIds) : [];
      if (ids.length === 0) return muted('No files uploaded');
      return (
        <div className="qm-flex qm-flex-col qm-gap-2">
          {ids.map((id) => {
            const doc = uploadDocs?.find((candidate) => candidate.id === id);
            return doc ? <UploadDocCard key={id} doc={doc} hideDelete /> : <span key={id}>{muted('File not found')}</span>;
          })}
        </div>
      );
    }
    case 'DateField':
      return localDate(value) ?? muted('No date');
    case 'DateRangeField': {
      const range = isObject(value) ? value : {};
      const from = localDate(range.from);
      const to = localDate(range.to);
      if (!from) return muted('No date range');
      return to ? `${from} - ${to}` : from;
    }
    case 'NumberField':
      return String(value);
    case 'TextField':
    case 'RichTextField':
    case 'TextAreaField':
      return <HtmlView html={typeof value === 'string' ? value : String(value)} />;
    default:
      if (typeof value === 'string') return <HtmlView html={value} />;
      return <pre className="qm-m-0 qm-whitespace-pre-wrap qm-text-xs">{JSON.stringify(value, null, 2)}</pre>;
  }
}

/** A stored answer, read-only, in the shape of its question's type. */
export function AnsweredValueView(props: AnsweredValueViewProps) {
  const { element, value, annotations, className } = props;
  let body: ReactNode;
  if (answerRendererOf(element.type)) {
    body = answerRendererOf(element.type)!({ element, value, uploadDocs: props.uploadDocs });
  } else if (isEmptyAnswer(value)) {
    body = muted(element.type === 'FileUpload' ? 'No files uploaded' : NO_ANSWER);
  } else {
    body = builtIn(props);
  }
  if (annotations && annotations.length > 0 && !isEmptyAnswer(value)) {
    body = (
      <AnnotatedAnswer element={element} value={value} annotations={annotations}>
        {body}
      </AnnotatedAnswer>
    );
  }
  return (
    <div data-answer-view={element.type} className={cn('qm-min-w-0 qm-break-words', className)}>
      {body}
    </div>
  );
}

