import { Image, Text, View } from '@react-pdf/renderer';
import type { ReactElement, ReactNode } from 'react';
import { isDisplayType, letterOf, type UploadDoc } from '../../model';
import type { ElementInstance } from '../../elements/types';
import { hangmanState } from '../../elements/games/puzzleGenerators';
import { ExportDataError } from './ExportDataError';
import { htmlToPdfElements, htmlToPdfText, type HtmlToPdfOptions } from './htmlToPdfElements';
import { dateRangeText } from './layoutRules';
import { printedCountdown, printedWordSearch } from './printedPuzzles';

export interface PdfAnswerViewProps {
  element: ElementInstance;
  /** The stored answer; a JSON text is read first. */
  value: unknown;
  /** Documents to find uploaded files and pictures in. */
  uploadDocs?: readonly UploadDoc[];
  htmlOptions?: HtmlToPdfOptions;
}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const list = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const settingsOf = (element: ElementInstance) => (element.extraAttributes ?? {}) as Record<string, unknown>;
const stripTags = (html: string) => html.replace(/<[^>]*>/g, '').replace(/&nbsp;/g, ' ').trim();

const GREY_BOX = { backgroundColor: '#f5f5f5', padding: 6, marginBottom: 6 } as const;
const CELL = { borderWidth: 1, borderColor: '#000000', padding: 5 } as const;

/** A stored answer as the writer takes it: JSON texts read, so objects saved as text print as objects. */
export function readStoredAnswer(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  const text = value.trim();
  if (!/^[[{]/.test(text)) return value;
  try {
    return JSON.parse(text);
  } catch {
    return value;
  }
}

const isEmpty = (value: unknown) =>
  value === null || value === undefined || (typeof value === 'string' && stripTags(value) === '') || (Array.isArray(value) && value.length === 0) || (isObject(value) && Object.keys(value).length === 0);

function shuffled<T>(items: readonly T[]): T[] {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

/** The element's options in print order: a fresh order on each export when the question shuffles them. */
const printOrder = <T,>(element: ElementInstance, items: readonly T[]) => (settingsOf(element).isShuffled === true ? shuffled(items) : [...items]);

function AnswerLine({ children }: { children?: ReactNode }) {
  return (
    <View style={{ flexDirection: 'row', marginTop: 4 }}>
      <Text style={{ fontWeight: 'bold', marginRight: 4 }}>Answer:</Text>
      {children ?? <View style={{ flexGrow: 1, borderBottomWidth: 1, borderColor: '#999999', height: 20 }} />}
    </View>
  );
}

const plain = (text: string) => <AnswerLine>{<Text>{text}</Text>}</AnswerLine>;

function Box({ filled, round }: { filled: boolean; round: boolean }) {
  return (
    <View style={{ width: 9, height: 9, borderWidth: 1, borderColor: '#333333', borderRadius: round ? 4.5 : 1, marginRight: 6, marginTop: 2, alignItems: 'center', justifyContent: 'center' }}>
      {filled ? <View style={{ width: 5, height: 5, backgroundColor: '#333333', borderRadius: round ? 2.5 : 0 }} /> : null}
    </View>
  );
}

const imageOf = (uploadId: unknown, element: ElementInstance, docs: readonly UploadDoc[] | undefined) => {
  if (typeof uploadId !== 'string' || uploadId === '') return undefined;
  const doc = [...(element.uploadDocs ?? []), ...(docs ?? [])].find((candidate) => candidate.id === uploadId);
  return doc?.presignedURL || (/^(https?:|data:)/.test(uploadId) ? uploadId : undefined);
};

const dateText = (value: unknown) => {
  const time = typeof value === 'number' ? value : typeof value === 'string' ? Date.parse(value) : NaN;
  return Number.isFinite(time) ? new Date(time).toLocaleDateString() : '';
};

function choice(element: ElementInstance, value: unknown, html: HtmlToPdfOptions | undefined) {
  const options = list<unknown>(settingsOf(element).options);
  if (options.some((option) => typeof option !== 'string')) throw new ExportDataError("One of its options isn't saved as text. Open the question, re-enter its options and save.");
  const multiple = settingsOf(element).isMultiple === true;
  const answers = value === null || value === undefined || value === '' ? [] : multiple ? list<unknown>(value) : [value];
  if (answers.some((answer) => typeof answer !== 'string')) throw new ExportDataError("The learner's answer isn't saved as one of its options.");
  const chosen = new Set((answers as string[]).map(stripTags));
  return (
    <View>
      {printOrder(element, options as string[]).map((option, index) => (
        <View key={index} wrap={false} style={{ flexDirection: 'row', marginBottom: 3 }}>
          <Box filled={chosen.has(stripTags(option))} round={!multiple} />
          <Text style={{ flex: 1 }}>{htmlToPdfText(option, html)}</Text>
        </View>
      ))}
    </View>
  );
}

function lettered(texts: readonly string[], html: HtmlToPdfOptions | undefined) {
  return (
    <View style={GREY_BOX}>
      {texts.map((text, index) => (
        <Text key={index}>{`${letterOf(index)}. ${htmlToPdfText(text, html)}`}</Text>
      ))}
    </View>
  );
}

function match(element: ElementInstance, value: unknown, docs: readonly UploadDoc[] | undefined, html: HtmlToPdfOptions | undefined) {
  const settings = settingsOf(element);
  const items = list<{ id: string | number; text?: string; uploadId?: string }>(settings.items);
  const options = printOrder(element, list<{ id: string | number; text?: string }>(settings.options));
  const pairs = isObject(value) ? value : {};
  const letterFor = (item: { id: string | number }) => {
    const option = (pairs[String(item.id)] as { option?: { id?: unknown } } | undefined)?.option;
    const index = options.findIndex((candidate) => String(candidate.id) === String(option?.id));
    return index < 0 ? '' : letterOf(index);
  };
  return (
    <View>
      <Text style={{ fontWeight: 'bold', marginBottom: 2 }}>Options</Text>
      {lettered(options.map((option) => option.text ?? ''), html)}
      <View style={{ flexDirection: 'row' }}>
        <Text style={{ ...CELL, flex: 3, fontWeight: 'bold', backgroundColor: '#f0f0f0' }}>{String(settings.itemsHeading || 'Items')}</Text>
        <Text style={{ ...CELL, flex: 1, fontWeight: 'bold', backgroundColor: '#f0f0f0' }}>{String(settings.optionsHeading || 'Options')}</Text>
      </View>
      {items.map((item) => {
        const src = imageOf(item.uploadId, element, docs);
        return (
          <View key={String(item.id)} wrap={false} style={{ flexDirection: 'row' }}>
            <View style={{ ...CELL, flex: 3 }}>
              <Text>{htmlToPdfText(item.text ?? '', html)}</Text>
              {src ? <Image src={src} style={{ maxWidth: 100, maxHeight: 100, objectFit: 'contain' }} /> : null}
            </View>
            <Text style={{ ...CELL, flex: 1 }}>{letterFor(item)}</Text>
          </View>
        );
      })}
    </View>
  );
}

function sequence(element: ElementInstance, value: unknown, docs: readonly UploadDoc[] | undefined, html: HtmlToPdfOptions | undefined, pictures: boolean) {
  const answered = list<{ id?: unknown; text?: string; uploadId?: string }>(value);
  const items = answered.length > 0 ? answered : printOrder(element, list<{ id?: unknown; text?: string; uploadId?: string }>(settingsOf(element).items));
  return (
    <View>
      {items.map((item, index) => {
        const src = pictures ? imageOf(item.uploadId, element, docs) : undefined;
        return (
          <View key={String(item.id ?? index)} wrap={false} style={{ flexDirection: 'row', minHeight: pictures ? 168 : undefined }}>
            <View style={{ ...CELL, flex: 1 }}>
              {pictures ? src ? <Image src={src} style={{ maxWidth: 144, maxHeight: 144, objectFit: 'contain' }} /> : <Text>[Image]</Text> : <Text>{htmlToPdfText(item.text ?? '', html)}</Text>}
            </View>
            <Text style={{ ...CELL, width: 48, textAlign: 'center' }}>{answered.length > 0 ? String(index + 1) : ''}</Text>
          </View>
        );
      })}
    </View>
  );
}

function blanks(element: ElementInstance, value: unknown, html: HtmlToPdfOptions | undefined) {
  const textHtml = settingsOf(element).textHtml;
  if (typeof textHtml !== 'string') throw new ExportDataError("Its question text isn't saved as text. Open the question, re-enter its text and save.");
  const entries = typeof value === 'string' ? [{ id: '0', value }] : list<{ id?: unknown; value?: unknown }>(value);
  const textAnswers = settingsOf(element).useTextAnswers === true;
  const parts = htmlToPdfText(textHtml, html).split('[X]');
  return (
    <Text>
      {parts.map((part, index) => {
        if (index === 0) return part;
        const entry = entries.find((candidate) => String(candidate.id) === String(index - 1)) ?? entries[index - 1];
        const raw = typeof entry?.value === 'string' ? entry.value : '';
        const shown = textAnswers ? stripTags(raw) : htmlToPdfText(raw, html);
        return (
          <Text key={index}>
            <Text style={{ fontWeight: 'bold' }}>{shown ? `[${shown}]` : '[______]'}</Text>
            {part}
          </Text>
        );
      })}
    </Text>
  );
}

function files(value: unknown, docs: readonly UploadDoc[] | undefined) {
  const ids = Array.isArray(value) ? list<string>(value) : isObject(value) ? list<string>(value.uploadIds) : [];
  if (ids.length === 0) return null;
  return (
    <View>
      <Text style={{ fontWeight: 'bold', marginBottom: 4 }} minPresenceAhead={120}>
        Files submitted:
      </Text>
      {ids.map((id, index) => {
        const doc = docs?.find((candidate) => candidate.id === id);
        const name = doc?.origFileName || `File ${index + 1}`;
        if (doc?.mimeType?.startsWith('image/') && doc.presignedURL) {
          return (
            <View key={id} wrap={false} style={{ marginBottom: 6 }}>
              <Image src={doc.presignedURL} style={{ maxWidth: 320, maxHeight: 320, objectFit: 'contain' }} />
              <Text style={{ fontSize: 9, color: '#666666' }}>{name}</Text>
            </View>
          );
        }
        return <Text key={id}>{`• ${name}`}</Text>;
      })}
    </View>
  );
}

function hangman(element: ElementInstance, value: unknown) {
  const settings = settingsOf(element);
  const answer = isObject(value) ? value : {};
  const guessed = list<string>(answer.guessedLetters);
  const word = typeof element.correctAnswer === 'string' ? element.correctAnswer : '';
  const blanksOfWord = Array.from(word.toUpperCase(), (char) => (/[A-Z]/.test(char) ? (guessed.includes(char) ? char : '_') : char)).join(' ');
  const solved = answer.solved === true || (word !== '' && hangmanState(word, guessed, settings.maxWrongGuesses).solved);
  return (
    <View>
      {typeof settings.hint === 'string' && settings.hint ? <Text>{`Hint: ${settings.hint}`}</Text> : null}
      <Text>{`Maximum incorrect guesses: ${typeof settings.maxWrongGuesses === 'number' ? settings.maxWrongGuesses : 6}`}</Text>
      <Text style={{ fontSize: 14, letterSpacing: 2, marginVertical: 4 }}>{blanksOfWord}</Text>
      <Text>{`Guessed letters: ${guessed.join(', ') || 'none'}. ${solved ? 'Solved.' : 'Not solved.'}`}</Text>
    </View>
  );
}

function wordSearch(element: ElementInstance, value: unknown) {
  const { grid, note } = printedWordSearch(element);
  const found = isObject(value) ? list<string>(value.foundWords).map((word) => word.toUpperCase()) : [];
  const shaded = new Set(grid.placements.filter((placement) => found.includes(placement.word.toUpperCase())).flatMap((placement) => placement.cells.map((cell) => `${cell.row}:${cell.col}`)));
  return (
    <View>
      <Text>{`Find: ${grid.placements.map((placement) => placement.word).join(', ')}`}</Text>
      {note ? <Text style={{ fontSize: 9, color: '#666666' }}>{note}</Text> : null}
      <View wrap={false} style={{ marginVertical: 6, alignSelf: 'flex-start', borderWidth: 1, borderColor: '#333333' }}>
        {grid.letters.map((row, r) => (
          <View key={r} style={{ flexDirection: 'row' }}>
            {row.map((letter, c) => (
              <Text key={c} style={{ width: 18, height: 18, textAlign: 'center', paddingTop: 3, fontSize: 10, backgroundColor: shaded.has(`${r}:${c}`) ? '#fde6c9' : undefined }}>
                {letter}
              </Text>
            ))}
          </View>
        ))}
      </View>
      <Text>{`Words found: ${found.length > 0 ? found.join(', ') : 'None'}`}</Text>
    </View>
  );
}

function countdown(element: ElementInstance, value: unknown) {
  const answer = isObject(value) ? value : {};
  const { puzzle, note } = printedCountdown(element);
  const target = typeof answer.target === 'number' ? answer.target : puzzle.target;
  const numbers = Array.isArray(answer.numbers) ? list<number>(answer.numbers) : puzzle.numbers;
  const working = typeof answer.expression === 'string' && answer.expression ? answer.expression : '';
  const result = typeof answer.result === 'number' ? String(answer.result) : 'Incomplete';
  return (
    <View>
      <Text>{`Target: ${target}`}</Text>
      <Text>{`Numbers: ${numbers.join(', ')}`}</Text>
      {note ? <Text style={{ fontSize: 9, color: '#666666' }}>{note}</Text> : null}
      {working || typeof answer.result === 'number' ? <Text>{`Submitted working: ${working}. Result: ${result}`}</Text> : null}
    </View>
  );
}

const NOTHING = new Set(['MixingBoardField', 'PointsOfSailField', 'FieldGroup']);

/** The printed form of one answer, by the question's type. Data that cannot be printed stops the export. */
export function PdfAnswerView({ element, value: stored, uploadDocs, htmlOptions: html }: PdfAnswerViewProps): ReactElement | null {
  const value = readStoredAnswer(stored);
  const settings = settingsOf(element);
  if (NOTHING.has(element.type) || isDisplayType(element.type)) return null;
  switch (element.type) {
    case 'CriterionField':
      return <Text style={{ color: '#666666' }}>[Criterion field - grading only, no student input required]</Text>;
    case 'ChoiceField':
      return choice(element, value, html);
    case 'FileUpload':
      return files(value, uploadDocs);
    case 'HangmanField':
      return hangman(element, value);
    case 'WordSearchField':
      return wordSearch(element, value);
    case 'CountdownField':
      return countdown(element, value);
    case 'SequenceField':
      return sequence(element, value, uploadDocs, html, false);
    case 'ImageSequenceField':
      return sequence(element, value, uploadDocs, html, true);
    case 'MatchField':
      return match(element, value, uploadDocs, html);
    case 'FillInTheBlankField':
      return blanks(element, value, html);
    case 'TextField':
    case 'RichTextField':
    case 'TextAreaField':
      return isEmpty(value) ? <AnswerLine /> : <View>{htmlToPdfElements(String(value), {}, html)}</View>;
    case 'NumberField':
      return isEmpty(value) ? <AnswerLine /> : plain(String(value));
    case 'SelectField':
      return (
        <View>
          {lettered(printOrder(element, list<unknown>(settings.options).map(String)), html)}
          {isEmpty(value) ? <AnswerLine /> : plain(htmlToPdfText(String(value), html))}
        </View>
      );
    case 'CheckboxField':
      return (
        <View style={{ flexDirection: 'row' }}>
          <Box filled={value === true || value === 'true'} round={false} />
          <Text style={{ flex: 1 }}>{htmlToPdfText(typeof settings.placeholder === 'string' && settings.placeholder ? settings.placeholder : String(settings.labelHtml ?? ''), html)}</Text>
        </View>
      );
    case 'SliderField':
      return (
        <View>
          <Text>{`Range: ${typeof settings.minValue === 'number' ? settings.minValue : 0} - ${typeof settings.maxValue === 'number' ? settings.maxValue : 100}`}</Text>
          {isEmpty(value) ? <AnswerLine /> : plain(String(value))}
        </View>
      );
    case 'DateField':
      return isEmpty(value) ? <AnswerLine /> : plain(dateText(value));
    case 'DateRangeField': {
      const range = isObject(value) ? value : {};
      return (
        <View style={{ flexDirection: 'row', marginTop: 4 }}>
          <Text style={{ fontWeight: 'bold', marginRight: 4 }}>Answer (Date Range):</Text>
          <Text>{dateRangeText(dateText(range.from), dateText(range.to))}</Text>
        </View>
      );
    }
    default:
      throw new ExportDataError(`No PDF answer renderer for field type "${element.type}".`);
  }
}
