import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import '../elements/index';
import type { ElementInstance } from '../elements/types';
import type { AnswerAnnotation, AttemptAnswer, QuillmereAttempt } from '../model';
import { QuestionGradingView } from '../question-views/QuestionGradingView';
import { AnsweredValueView } from './AnsweredValueView';
import { AnswerAnnotator } from './AnswerAnnotator';
import { markTextHtml, noteHtml, noteText, selectionOffsets } from './annotationMarks';
import type { AnnotationChange } from './annotationRanges';
import { mergeAnswerUpdate } from './mergeAnswerUpdate';

const q = (type: string, extra: Record<string, unknown> = {}): ElementInstance => ({ id: 'q1', type, extraAttributes: extra, passMark: 1, maxMarks: 1, gradeContribution: 1 });
const note = (id: string, markerNumber: number, startOffset: number, endOffset: number, extra: Partial<AnswerAnnotation> = {}): AnswerAnnotation => ({
  id,
  markerNumber,
  startOffset,
  endOffset,
  text: '',
  note: '',
  color: 'yellow',
  ...extra,
});

/** The marks of some HTML as "text[marker]", the marker only where its number is drawn. */
const marksOf = (html: string) => {
  const template = document.createElement('template');
  template.innerHTML = html;
  return [...template.content.querySelectorAll('mark')].map((mark) => `${mark.textContent}[${mark.getAttribute('data-marker-number')}${mark.hasAttribute('data-marker') ? '*' : ''}]`);
};

const select = (node: Node, start: number, endNode: Node, end: number) => {
  const range = document.createRange();
  range.setStart(node, start);
  range.setEnd(endNode, end);
  const selection = window.getSelection()!;
  selection.removeAllRanges();
  selection.addRange(range);
  return range;
};

describe('highlights inside the answer’s text', () => {
  it.each<[string, string, AnswerAnnotation[], string[]]>([
    ['across a bold word, cut at the element edge', '<p>wash <b>your</b> hands</p>', [note('a', 1, 2, 10)], ['sh [1*]', 'your[1]', ' [1]']],
    ['overlapping: the earlier marker keeps the shared part', '<p>keep raw food apart</p>', [note('late', 2, 5, 13), note('early', 1, 0, 8)], ['keep raw[1*]', ' food[2*]']],
    ['across paragraphs, offsets counting the text only', '<p>one</p><p>two</p>', [note('a', 1, 2, 4)], ['e[1*]', 't[1]']],
    ['a range past the text is left out', '<p>short</p>', [note('a', 1, 2, 40)], []],
  ])('%s', (_name, html, annotations, expected) => {
    expect(marksOf(markTextHtml(html, annotations))).toEqual(expected);
  });

  it('keeps the text itself unchanged, so offsets read back from a selection match the stored ones', () => {
    const host = document.createElement('div');
    host.innerHTML = markTextHtml('<p>wash <b>your</b> hands</p>', [note('a', 1, 0, 4)]);
    expect(host.textContent).toBe('wash your hands');
    const bold = host.querySelector('b')!.firstChild!;
    const range = select(bold, 1, host.querySelector('p')!.lastChild!, 3);
    expect(selectionOffsets(host, range)).toEqual({ startOffset: 6, endOffset: 12, text: 'our ha' });
    const outside = document.createElement('p');
    outside.textContent = 'elsewhere';
    document.body.append(host, outside);
    expect(selectionOffsets(host, select(bold, 0, outside.firstChild!, 3))).toBeUndefined();
    host.remove();
    outside.remove();
  });

  it('turns a typed note into paragraphs of escaped text and back', () => {
    expect(noteHtml('Good <start>\nkeep going\n\nNext time: why')).toBe('<p>Good &lt;start&gt;<br>keep going</p><p>Next time: why</p>');
    expect(noteText(noteHtml('Good <start>\nkeep going\n\nNext time: why'))).toBe('Good <start>\nkeep going\n\nNext time: why');
    expect(noteHtml('   ')).toBe('');
  });
});

describe('the answer shown with its annotations', () => {
  it('shades a text answer and shows a note on hover, or says there is none', async () => {
    render(
      <AnsweredValueView
        element={q('RichTextField')}
        value="<p>I wipe the bench and wash my hands.</p>"
        annotations={[note('a', 1, 2, 16, { color: 'green', note: '<p>Good start</p>' }), note('b', 2, 21, 25, { color: 'red' })]}
      />,
    );
    const marks = document.querySelectorAll('mark');
    expect([...marks].map((mark) => [mark.textContent, mark.className])).toEqual([
      ['wipe the bench', 'qm-annotation qm-annotation-green'],
      ['wash', 'qm-annotation qm-annotation-red'],
    ]);
    fireEvent.mouseOver(marks[0]);
    expect(await screen.findByTestId('annotation-note')).toHaveTextContent('Marker 1Good start');
    fireEvent.mouseOut(marks[0], { relatedTarget: document.body });
    await waitFor(() => expect(screen.queryByTestId('annotation-note')).toBeNull());
    fireEvent.click(marks[1]);
    expect(await screen.findByTestId('annotation-note')).toHaveTextContent('No feedback provided');
  });

  it.each<[string, ElementInstance, unknown, AnswerAnnotation, string]>([
    ['a blank', q('FillInTheBlankField', { textHtml: '<p>Wash [X] then [X].</p>' }), [{ id: '0', value: 'hands' }, { id: '1', value: 'dry' }], note('a', 1, 0, 0, { annotationType: 'blank', blankId: '1' }), 'dry'],
    ['a chosen option', q('ChoiceField', { options: ['Gloves', 'Apron'] }), 'Apron', note('a', 1, 0, 0, { targetType: 'option', targetId: 'option-1' }), 'Apron'],
    ['a sequence item', q('SequenceField'), [{ id: 's1', text: 'Wash' }, { id: 's2', text: 'Dry' }], note('a', 1, 0, 0, { targetType: 'item', targetId: 'item-s2' }), 'Dry'],
    ['the whole value', q('NumberField'), 42, note('a', 1, 0, 0, { targetType: 'value', targetId: 'value' }), '42'],
  ])('frames %s', (_name, element, value, annotation, framed) => {
    const { container } = render(<AnsweredValueView element={element} value={value} annotations={[annotation]} />);
    const marked = container.querySelectorAll('[data-annotation-id="a"]');
    expect([...marked].map((element) => element.textContent)).toEqual([framed]);
    expect(marked[0].getAttribute('data-marker')).toBe('1');
  });
});

describe('annotating an answer while marking', () => {
  const annotator = (annotations: AnswerAnnotation[] = [], element = q('TextField'), value: unknown = '<p>Keep raw food away from cooked food.</p>') => {
    const onChange = vi.fn<(change: AnnotationChange) => void>();
    const view = render(<AnswerAnnotator element={element} value={value} annotations={annotations} onChange={onChange} />);
    const text = view.container.querySelector('[data-answer-view] p')!;
    return { ...view, onChange, text };
  };

  it('adds a highlight with a note from a selection of the text', async () => {
    const { onChange, text, container } = annotator([note('old', 4, 0, 4)]);
    // "Keep" is marked, so the rest of the paragraph is the text node after the mark.
    const rest = text.lastChild!;
    select(rest, 5, rest, 9);
    fireEvent.mouseUp(container.firstChild!);
    expect(await screen.findByTestId('annotation-editor')).toHaveTextContent('Highlight color:');
    // The stretch stays shaded while the note is written, as the focus takes the selection away.
    expect([...container.querySelectorAll('mark')].map((mark) => mark.textContent)).toEqual(['Keep', 'food']);
    fireEvent.click(screen.getByRole('button', { name: 'Blue' }));
    fireEvent.change(screen.getByPlaceholderText('Add your feedback or notes...'), { target: { value: 'Why <apart>?' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add Annotation' }));
    const saved = (onChange.mock.calls[0][0] as { save: AnswerAnnotation }).save;
    expect(saved).toMatchObject({ startOffset: 9, endOffset: 13, text: 'food', color: 'blue', note: '<p>Why &lt;apart&gt;?</p>', markerNumber: 5 });
    expect(saved.id).toMatch(/^annotation_\d+_[0-9a-z]{9}$/);
    expect(screen.queryByTestId('annotation-editor')).toBeNull();
  });

  it('opens the annotation a selection lies inside, which can be updated or deleted', async () => {
    const { onChange, container } = annotator([note('a', 1, 0, 13, { note: '<p>Well put</p>', color: 'green' })]);
    const mark = container.querySelector('mark')!.firstChild!;
    select(mark, 5, mark, 8);
    fireEvent.mouseUp(container.firstChild!);
    await screen.findByTestId('annotation-editor');
    expect(screen.getByPlaceholderText('Add your feedback or notes...')).toHaveValue('Well put');
    expect(screen.getByRole('button', { name: 'Green' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Update Annotation' }));
    // An unchanged note is kept as it was stored.
    expect(onChange).toHaveBeenLastCalledWith({ save: expect.objectContaining({ id: 'a', note: '<p>Well put</p>', startOffset: 0, endOffset: 13 }) });
    window.getSelection()!.removeAllRanges();
    fireEvent.click(container.querySelector('mark')!);
    fireEvent.click(await screen.findByRole('button', { name: 'Delete' }));
    expect(onChange).toHaveBeenLastCalledWith({ remove: 'a' });
  });

  it('closes on Escape or Cancel without a change, clearing the selection', async () => {
    const { onChange, text, container } = annotator();
    select(text.firstChild!, 0, text.firstChild!, 4);
    fireEvent.mouseUp(container.firstChild!);
    fireEvent.keyDown(await screen.findByPlaceholderText('Add your feedback or notes...'), { key: 'Escape' });
    await waitFor(() => expect(screen.queryByTestId('annotation-editor')).toBeNull());
    expect(window.getSelection()!.isCollapsed).toBe(true);
    // The answer is drawn afresh once the pending highlight goes.
    const again = container.querySelector('[data-answer-view] p')!;
    select(again.firstChild!, 0, again.firstChild!, 4);
    fireEvent.mouseUp(container.firstChild!);
    fireEvent.click(await screen.findByRole('button', { name: 'Cancel' }));
    expect(onChange).not.toHaveBeenCalled();
  });

  it('refuses a selection that reaches outside the answer', () => {
    const { text, container } = annotator();
    const outside = document.body.appendChild(document.createElement('p'));
    outside.textContent = 'the question';
    select(outside.firstChild!, 0, text.firstChild!, 4);
    fireEvent.mouseUp(container.firstChild!);
    expect(screen.queryByTestId('annotation-editor')).toBeNull();
    outside.remove();
  });

  it('annotates a blank by a click, with the blank’s answer as its text', async () => {
    const { onChange, container } = annotator([], q('FillInTheBlankField', { textHtml: '<p>Wash [X] then [X].</p>' }), [{ id: '0', value: 'hands' }, { id: '1', value: 'dry' }]);
    fireEvent.click(container.querySelector('[data-blank-id="1"]')!);
    fireEvent.click(await screen.findByRole('button', { name: 'Add Annotation' }));
    expect(onChange).toHaveBeenCalledWith({ save: expect.objectContaining({ blankId: '1', annotationType: 'blank', text: 'dry', startOffset: 0, endOffset: 0, markerNumber: 1 }) });
  });

  it('annotates the uploaded files as a whole', async () => {
    const docs = [{ id: 'u1', origFileName: 'bench.png', mimeType: 'image/png', presignedURL: 'https://content.test/u1.png' }] as never;
    const onChange = vi.fn();
    render(<AnswerAnnotator element={q('FileUpload')} value={['u1', 'u2']} uploadDocs={docs} annotations={[]} onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'Annotate Files' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Add Annotation' }));
    expect(onChange).toHaveBeenCalledWith({ save: expect.objectContaining({ targetType: 'file', targetId: 'file', targetValue: 'u1,u2' }) });
  });
});

describe('the marking view stores annotation changes', () => {
  const attempt = { id: 'at1', submitted: true, answers: [] } as unknown as QuillmereAttempt;
  const answer: AttemptAnswer = { id: 'ans1', contentId: 'q1', answer: '<p>Keep raw food away.</p>', annotations: [note('a', 1, 0, 4)] } as AttemptAnswer;

  it('sends the new list and reapplies the change to the newest stored answer', async () => {
    const onGradeChange = vi.fn();
    const { container } = render(<QuestionGradingView elementInstance={q('TextField')} questionNumber="1" studentAnswer={answer} currentAttempt={attempt} onGradeChange={onGradeChange} />);
    const view = container.querySelector('[data-answer-annotator]')!;
    const rest = view.querySelector('p')!.lastChild!;
    select(rest, 1, rest, 4);
    fireEvent.mouseUp(view);
    fireEvent.click(await screen.findByRole('button', { name: 'Add Annotation' }));
    const update = onGradeChange.mock.calls[0][0];
    expect(update.annotations.map((entry: AnswerAnnotation) => entry.text || entry.id)).toEqual(['a', 'raw']);
    // Meanwhile another marker added number 2: the new one joins as 3, and theirs stays.
    const newest = { ...answer, annotations: [note('a', 1, 0, 4), note('theirs', 2, 10, 14)] };
    expect(mergeAnswerUpdate(newest, update).annotations!.map((entry) => `${entry.id === 'a' || entry.id === 'theirs' ? entry.id : 'new'}:${entry.markerNumber}`)).toEqual(['a:1', 'theirs:2', 'new:3']);
  });

  it.each([
    ['before the attempt is handed in', { ...attempt, submitted: false }, false],
    ['in the retry-only view', attempt, true],
  ])('offers no annotating %s', (_name, current, retryOnly) => {
    const { container } = render(<QuestionGradingView elementInstance={q('TextField')} questionNumber="1" studentAnswer={answer} currentAttempt={current as QuillmereAttempt} onGradeChange={vi.fn()} retryOnly={retryOnly} />);
    expect(container.querySelector('[data-answer-annotator]')).toBeNull();
    expect(container.querySelector('mark')).not.toBeNull();
  });
});
