import { fireEvent, render, screen, within } from '@testing-library/react';
import JSZip from 'jszip';
import { describe, expect, it, vi } from 'vitest';
import '../index';
import { formElementRegistry } from '../registry';
import type { ElementInstance, FormComponentProps } from '../types';
import { findBlanks } from './blankText';
import { isFetchableImageUrl, fitWithin, imageTypeOf } from './docxImages';
import { blankWordPieces, choiceWordPieces, matchWordPieces, sequenceWordPieces } from './wordExport';
import { OLD_FORMAT_NOTICE } from './choiceTypes';

// These render whole questions and press through them; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 15_000 });

const element = (type: string, extra: Record<string, unknown>, required = true, more: Partial<ElementInstance> = {}): ElementInstance => ({
  id: 'q1',
  type,
  extraAttributes: { required, isShuffled: false, labelHtml: '<p>Question</p>', ...extra },
  ...more,
});

function renderInput(el: ElementInstance, overrides: Partial<FormComponentProps> = {}) {
  const submitValue = vi.fn();
  const Input = formElementRegistry[el.type]!.formComponent;
  const props: FormComponentProps = {
    elementInstance: el,
    questionNumber: '1',
    defaultValue: undefined,
    submitValue,
    isInvalid: false,
    isFormInitialized: true,
    isAutofilled: false,
    currentAttempt: undefined,
    bestAttempt: undefined,
    uploadDocs: [],
    formMethods: { setError: vi.fn(), getValues: vi.fn(), clearErrors: vi.fn() },
    ...overrides,
  };
  const view = render(<Input {...props} />);
  return { ...view, submitValue, lastValue: () => submitValue.mock.calls.at(-1)?.[1] };
}

const check = (type: string, value: unknown, extra: Record<string, unknown> = {}, required = true) => {
  const el = element(type, extra, required);
  const result = formElementRegistry[type]!.baseSchema(el).safeParse(value);
  return [formElementRegistry[type]!.validate(el, value), result.success ? 'ok' : result.error.issues[0].message];
};

describe('what the types accept', () => {
  const pair = { item: { id: 1, text: '<p>Cat</p>' }, option: { id: 'a', text: 'Kitten' } };
  it.each([
    ['ChoiceField', 'Red', {}, true, [true, 'ok']],
    ['ChoiceField', '', {}, true, [false, 'This field is required']],
    ['ChoiceField', [], { isMultiple: true }, true, [false, 'This field is required']],
    ['ChoiceField', ['Red'], { isMultiple: true }, true, [true, 'ok']],
    ['ChoiceField', null, {}, false, [true, 'ok']],
    ['MatchField', { 1: pair }, {}, true, [true, 'ok']],
    ['MatchField', {}, {}, true, [false, 'This field is required']],
    ['MatchField', { 1: { item: pair.item, option: { id: 'a', text: '  ' } } }, {}, true, [false, 'This field is required']],
    ['MatchField', { 1: { item: pair.item, option: { id: 'b', uploadId: 'u1' } } }, {}, true, [true, 'ok']],
    ['MatchField', undefined, {}, false, [true, 'ok']],
    ['FillInTheBlankField', [{ id: '0', value: '' }, { id: '1', value: 'dog' }], {}, true, [true, 'ok']],
    ['FillInTheBlankField', [{ id: '0', value: '<p><br></p>' }], {}, true, [false, 'This field is required']],
    ['FillInTheBlankField', [], {}, true, [false, 'This field is required']],
    ['FillInTheBlankField', 'old text', {}, true, [false, 'This field is required']],
    ['FillInTheBlankField', 'old text', {}, false, [true, 'ok']],
    ['SequenceField', [{ id: 'a' }], {}, true, [true, 'ok']],
    ['SequenceField', [], {}, true, [false, 'This field is required']],
    ['ImageSequenceField', null, {}, false, [true, 'ok']],
  ])('%s %j (%j, required %s)', (type, value, extra, required, expected) => {
    expect(check(type, value, extra, required)).toEqual(expected);
  });
});

describe('the blank finder', () => {
  it.each([
    ['two markers', '<p>A [X] and [X].</p>', 2],
    ['none', '<p>No gaps here.</p>', 0],
    ['a marker split across runs', '<p>A [<b>X</b>] gap and [X].</p>', 1],
    ['a marker in an attribute', '<p title="[X]">Only [X] here</p>', 1],
    ['markers across paragraphs in order', '<p>[X]</p><ul><li>[X][X]</li></ul>', 3],
  ])('%s', (_, html, count) => {
    const found = findBlanks(html);
    expect(found.count).toBe(count);
    const slots = [...new DOMParser().parseFromString(found.html, 'text/html').querySelectorAll('[data-blank-slot]')].map((slot) => slot.getAttribute('data-blank-slot'));
    expect(slots).toEqual(Array.from({ length: count }, (_, index) => String(index)));
  });

  it('cleans the text before finding blanks', () => {
    const found = findBlanks('<p onclick="alert(1)">Fill [X]<img src=x onerror="alert(2)"><script>alert(3)</script></p>');
    expect(found.count).toBe(1);
    expect(found.html).not.toMatch(/onclick|onerror|script/);
  });
});

describe('the choice question', () => {
  it('keeps the order of ticking, and unticking takes one out', () => {
    const { lastValue } = renderInput(element('ChoiceField', { options: ['Red', 'Green', 'Blue'], isMultiple: true }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Blue' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Red' }));
    expect(lastValue()).toEqual(['Blue', 'Red']);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Blue' }));
    expect(lastValue()).toEqual(['Red']);
  });

  it('hands a single pick on as its text, and takes nothing while carried over', () => {
    const { lastValue, submitValue, unmount } = renderInput(element('ChoiceField', { options: ['Red', 'Green'] }));
    fireEvent.click(screen.getByRole('radio', { name: 'Green' }));
    expect(lastValue()).toBe('Green');
    unmount();
    renderInput(element('ChoiceField', { options: ['Red', 'Green'], isMultiple: true }), { isAutofilled: true, defaultValue: ['Red'] });
    fireEvent.click(screen.getByRole('button', { name: 'Show answer' }));
    expect(screen.getByRole('checkbox', { name: 'Red' })).toBeDisabled();
    expect(submitValue).toHaveBeenCalledTimes(1);
  });
});

describe('the match question', () => {
  const match = element(
    'MatchField',
    {
      items: [
        { id: 1, text: '<p>Cat</p>', uploadId: 'doc-1' },
        { id: 2, text: '<p>Dog</p>', uploadId: 'https://images.example/dog.png' },
      ],
      options: [
        { id: 'a', text: 'Kitten' },
        { id: 'b', text: 'Puppy' },
      ],
    },
    true,
    { uploadDocs: [{ id: 'doc-1', presignedURL: 'https://content.example/cat.png' } as never] },
  );

  it('stores the pair under the item id, disables a taken option elsewhere, and "Select..." removes the pair', () => {
    const { lastValue } = renderInput(match);
    const [row1, row2] = [screen.getByLabelText('Match for row 1'), screen.getByLabelText('Match for row 2')];
    fireEvent.change(row1, { target: { value: 'a' } });
    expect(lastValue()).toEqual({ 1: { item: (match.extraAttributes.items as unknown[])[0], option: { id: 'a', text: 'Kitten' } } });
    expect(within(row2).getByRole('option', { name: 'Kitten' })).toBeDisabled();
    expect(within(row1).getByRole('option', { name: 'Kitten' })).not.toBeDisabled();
    expect(row1).toHaveValue('a');
    fireEvent.change(row1, { target: { value: '' } });
    expect(lastValue()).toEqual({});
  });

  it('offers a taken option to every row when duplicates are allowed', () => {
    renderInput({ ...match, extraAttributes: { ...match.extraAttributes, allowDuplicateOptions: true } }, { defaultValue: { 1: { item: { id: 1 }, option: { id: 'a', text: 'Kitten' } } } });
    expect(within(screen.getByLabelText('Match for row 2')).getByRole('option', { name: 'Kitten' })).not.toBeDisabled();
  });

  it('shows a document picture by its address, an id naming no document as the address itself, without credentials', () => {
    renderInput(match);
    const sources = screen.getAllByAltText('Match item').map((image) => [image.getAttribute('src'), image.getAttribute('crossorigin')]);
    expect(sources).toEqual([
      ['https://content.example/cat.png', 'anonymous'],
      ['https://images.example/dog.png', 'anonymous'],
    ]);
  });

  it('reads a stored answer that is not a map as no pairs', () => {
    renderInput(match, { defaultValue: ['nonsense'] });
    expect(screen.getByLabelText('Match for row 1')).toHaveValue('');
  });
});

describe('the fill-in-the-blank question', () => {
  const blanks = element('FillInTheBlankField', { textHtml: '<p>A [X] chases a [X].</p>', options: ['cat', 'mouse'] });

  it('replaces or appends a blank\'s entry, keeps "Select..." as an empty value and disables an option used elsewhere', () => {
    const { lastValue } = renderInput(blanks);
    fireEvent.change(screen.getByLabelText('Blank 2'), { target: { value: 'mouse' } });
    fireEvent.change(screen.getByLabelText('Blank 1'), { target: { value: 'cat' } });
    expect(lastValue()).toEqual([
      { id: '1', value: 'mouse' },
      { id: '0', value: 'cat' },
    ]);
    expect(within(screen.getByLabelText('Blank 1')).getByRole('option', { name: 'mouse' })).toBeDisabled();
    fireEvent.change(screen.getByLabelText('Blank 2'), { target: { value: '' } });
    expect(lastValue()).toEqual([
      { id: '1', value: '' },
      { id: '0', value: 'cat' },
    ]);
  });

  it('carries an old string answer into blank 0 with the notice, at once and even when carried over', () => {
    const { submitValue } = renderInput(blanks, { defaultValue: 'cat', isAutofilled: true });
    expect(screen.getByText(OLD_FORMAT_NOTICE)).toBeInTheDocument();
    expect(submitValue).toHaveBeenCalledWith('q1', [{ id: '0', value: 'cat' }], false);
    expect(screen.getByLabelText('Blank 1')).toHaveValue('cat');
    expect(screen.getByLabelText('Blank 1')).not.toBeDisabled();
  });

  it('reads a non-list answer as empty', () => {
    renderInput(blanks, { defaultValue: { 0: 'cat' } });
    expect(screen.getByLabelText('Blank 1')).toHaveValue('');
  });
});

describe('the sequence question', () => {
  const items = [
    { id: 'a', text: '<p>Wash</p>' },
    { id: 'b', text: '<p>Rinse</p>' },
    { id: 'c', text: '<p>Dry</p>' },
  ];

  it('hands the order first shown to the form without a save', () => {
    const { submitValue } = renderInput(element('SequenceField', { items }));
    expect(submitValue).toHaveBeenCalledTimes(1);
    expect(submitValue).toHaveBeenCalledWith('q1', items, false);
  });

  it('starts from a saved order, and hands nothing before the form is ready', () => {
    const saved = [items[2], items[0], items[1]];
    const { submitValue } = renderInput(element('SequenceField', { items }), { defaultValue: saved, isFormInitialized: false });
    expect(submitValue).not.toHaveBeenCalled();
    expect(screen.getAllByRole('listitem').map((row) => row.textContent)).toEqual(['1.Dry', '2.Wash', '3.Rinse']);
  });

  it('moves an item from the keyboard: picked up, moved, dropped saves; Escape puts it back', () => {
    const { submitValue } = renderInput(element('SequenceField', { items }));
    const handle = screen.getByRole('button', { name: 'Move item 1' });
    fireEvent.keyDown(handle, { key: ' ' });
    fireEvent.keyDown(handle, { key: 'ArrowDown' });
    fireEvent.keyDown(handle, { key: 'ArrowDown' });
    expect(submitValue).toHaveBeenLastCalledWith('q1', [items[1], items[2], items[0]], false);
    fireEvent.keyDown(handle, { key: 'Enter' });
    expect(submitValue).toHaveBeenLastCalledWith('q1', [items[1], items[2], items[0]], true);
    const moved = screen.getByRole('button', { name: 'Move item 1' });
    fireEvent.keyDown(moved, { key: ' ' });
    fireEvent.keyDown(moved, { key: 'ArrowDown' });
    fireEvent.keyDown(moved, { key: 'Escape' });
    expect(screen.getAllByRole('listitem').map((row) => row.textContent)).toEqual(['1.Rinse', '2.Dry', '3.Wash']);
  });

  it('an image sequence hands nothing while it has no items', () => {
    const { submitValue } = renderInput(element('ImageSequenceField', { items: [] }));
    expect(submitValue).not.toHaveBeenCalled();
  });
});

async function documentXml(pieces: unknown[]): Promise<string> {
  const { Document, Packer } = await import('docx');
  const doc = new Document({ sections: [{ children: pieces as never[] }] });
  const zip = await JSZip.loadAsync(await Packer.toBuffer(doc));
  return zip.file('word/document.xml')!.async('string');
}

describe('document pieces', () => {
  it('writes choice options behind a box or a ring', async () => {
    const multiple = await documentXml(await choiceWordPieces(['<b>Red</b>', 'Blue'], true));
    expect(multiple).toContain('☐');
    expect(multiple).toContain('<w:sz w:val="30"/>');
    expect(multiple).toContain(' Red');
    expect(await documentXml(await choiceWordPieces(['Red'], false))).toContain('○');
  });

  it('writes the match table at 2 × 4680 with its headings, and leaves out a picture that cannot be fetched', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('offline'));
    const el = element('MatchField', {});
    const xml = await documentXml(
      await matchWordPieces(el, [{ id: 1, text: '<p>Cat</p>', uploadId: 'https://x.example/cat.png' }, { id: 2, text: 'Dog', uploadId: 'javascript:alert(1)' }], [{ id: 'a', text: 'Kitten' }], 'Animals', 'Young'),
    );
    expect(xml.match(/<w:gridCol w:w="4680"\/>/g)).toHaveLength(2);
    for (const text of ['Options:', 'a. ', 'Kitten', 'Animals', 'Young', 'Cat', 'Dog']) expect(xml).toContain(text);
    expect(xml).toContain('<w:tcMar><w:top w:type="dxa" w:w="80"/><w:left w:type="dxa" w:w="120"/>');
    expect(xml).not.toContain('<w:drawing>');
    // Only the http address was tried; the script address never reached the network.
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledTimes(1);
    fetchMock.mockRestore();
    warn.mockRestore();
  });

  it('writes blanks as lines to fill, except in a text holding a table', async () => {
    const xml = await documentXml(await blankWordPieces('<p>A [X] chases a [X].</p>', ['cat']));
    expect(xml).toContain('A [__________] chases a [__________].');
    expect(xml).toContain('a. cat');
    const table = await documentXml(await blankWordPieces('<table><tr><td>Fill [X]</td></tr></table>', []));
    expect(table).not.toContain('[__________]');
    expect(table).not.toContain('[X]');
  });

  it('writes the sequence as a 7956 + 1404 table with black single borders', async () => {
    const xml = await documentXml(await sequenceWordPieces([{ text: '<p>Wash</p>' }, { text: 'Dry' }]));
    expect(xml).toContain('<w:gridCol w:w="7956"/><w:gridCol w:w="1404"/>');
    expect(xml).toContain('<w:tblLayout w:type="fixed"/>');
    expect(xml).toMatch(/<w:top w:val="single" w:color="000000" w:sz="4"\/>/);
    expect(xml.indexOf('Wash')).toBeLessThan(xml.indexOf('Dry'));
  });

  it('fetches pictures only from web and inline addresses, and fits them keeping their shape', () => {
    expect(['https://a/b.png', 'http://a/b', 'data:image/png;base64,AA==', 'javascript:alert(1)', 'file:///etc/passwd', 'blob:x', '/relative.png'].map(isFetchableImageUrl)).toEqual([true, true, true, false, false, false, false]);
    expect([imageTypeOf('https://a/b.JPG?x=1', null), imageTypeOf('https://a/b', 'image/gif'), imageTypeOf('data:image/bmp;base64,AA', null), imageTypeOf('https://a/b', null)]).toEqual(['jpg', 'gif', 'bmp', 'png']);
    expect(fitWithin(400, 200, { width: 150, height: 100 })).toEqual({ width: 150, height: 75 });
    expect(fitWithin(50, 40, { width: 80, height: 80 })).toEqual({ width: 50, height: 40 });
  });
});
