import { describe, expect, it } from 'vitest';
import { getRangeTextContent, joinTextPieces } from './rangeText';
import { deserializeRange, sanitiseRange, serializeRange } from './rangePath';

describe('the text of a selection', () => {
  it.each<[string, string[], string]>([
    ['a line ending in a full stop runs into the next', ['The end.', 'Next line'], 'The end. Next line'],
    ['each of the four marks', ['one,', 'two;', 'three:', 'four'], 'one, two; three: four'],
    ['a mark already followed by a space', ['The end.', ' Next'], 'The end. Next'],
    ['a mark at the end of a line', ['The end.\n', 'Next'], 'The end.\nNext'],
    ['a mark after a line break', ['\n.', 'Next'], '\n.Next'],
    ['a decimal number in one run', ['A well-known value is 3.14, or 1,000 at 10:30.'], 'A well-known value is 3.14, or 1,000 at 10:30.'],
    ['a decimal number split across runs', ['value 3.', '14 and 1,', '000 at 10:', '30'], 'value 3.14 and 1,000 at 10:30'],
    ['a web address in one run', ['see www.example.org/a:b,c'], 'see www.example.org/a:b,c'],
    ['empty runs between', ['end.', '', 'Next'], 'end. Next'],
    ['a mark that is the whole run', ['a', '.', 'b'], 'a. b'],
  ])('%s', (_name, pieces, text) => {
    expect(joinTextPieces(pieces)).toBe(text);
  });

  it('reads the runs of a range across elements and leaves out what the range does not hold', () => {
    document.body.innerHTML = '<div id="layer"><span>Skip this. The first line.</span><br><span>Then 3.</span><span>14 is pi</span></div>';
    const [first, , second, third] = Array.from(document.getElementById('layer')!.childNodes);
    const range = document.createRange();
    range.setStart(first.firstChild!, 'Skip this. '.length);
    range.setEnd(third.firstChild!, '14 is'.length);
    expect(getRangeTextContent(range)).toBe('The first line. Then 3.14 is');
    expect(second.textContent).toBe('Then 3.');
  });

  it("keeps the space a book's paragraphs show between them, in a section frame's document", () => {
    const frame = document.createElement('iframe');
    document.body.replaceChildren(frame);
    const doc = frame.contentDocument!;
    doc.body.innerHTML = '<p>First.</p><p>Second</p>';
    const range = doc.createRange();
    range.setStart(doc.body.firstChild!.firstChild!, 0);
    range.setEnd(doc.body.lastChild!.firstChild!, 'Second'.length);
    expect(getRangeTextContent(range)).toBe('First. Second');
  });

  it('is empty when the contents cannot be copied', () => {
    const broken = { cloneContents: () => { throw new Error('detached'); } } as unknown as Range;
    expect(getRangeTextContent(broken)).toBe('');
  });
});

describe('the text form of a range', () => {
  const page = () => {
    document.body.innerHTML = '<p>outside</p><div id="page"><span>alpha beta</span><span>gamma <b>delta</b></span></div>';
    return document.getElementById('page')!;
  };

  it('names each boundary by child indices up to the element and an offset, and reads back the same place', () => {
    const element = page();
    const range = document.createRange();
    range.setStart(element.childNodes[0].firstChild!, 6);
    range.setEnd(element.childNodes[1].childNodes[1].firstChild!, 3);
    const text = serializeRange(range, element)!;
    expect(text).toBe('0/0:6,0/1/1:3');
    const back = deserializeRange(text, element)!;
    expect(back.toString()).toBe('betagamma del');
  });

  it.each(['', '0/0:6', '9/0:1,0/0:2', '0/0:99,0/0:100', '0/0:1,0/0:2,0/0:3', 'x:1,0/0:2'])('reads back nothing from %j', (text) => {
    expect(deserializeRange(text, page())).toBeUndefined();
  });

  it('cuts a range that starts outside the element to its contents', () => {
    const element = page();
    const range = document.createRange();
    range.setStart(document.body.firstChild!.firstChild!, 2);
    range.setEnd(element.childNodes[0].firstChild!, 5);
    const sanitised = sanitiseRange(range, element)!;
    expect(sanitised.range.toString()).toBe('alpha');
    expect(sanitised.serializedRange).toBe(':0,0/0:5');
  });

  it('gives nothing for a range wholly outside the element', () => {
    const element = page();
    const range = document.createRange();
    range.selectNodeContents(document.body.firstChild!);
    expect(sanitiseRange(range, element)).toBeUndefined();
  });
});
