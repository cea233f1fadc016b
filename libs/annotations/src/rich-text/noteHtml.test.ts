import type { LexicalEditor } from 'lexical';
import { afterEach, describe, expect, it } from 'vitest';
import { headlessEditor } from '../testing';
import { nodes } from './nodes';
import { exportEditorHtml, loadHtmlIntoEditor } from './noteHtml';
import { richNoteTheme } from './theme';

/** A rich-note editor on a root of its own, as the note dialog makes it. */
const noteEditor = (): LexicalEditor => headlessEditor({ namespace: 'note-test', nodes: [...nodes], theme: richNoteTheme });

const roundTrip = (html: string | null) => {
  const editor = noteEditor();
  loadHtmlIntoEditor(editor, html);
  const out = document.createElement('div');
  out.innerHTML = exportEditorHtml(editor);
  return out;
};

afterEach(() => document.body.replaceChildren());

describe('a stored note in the editor', () => {
  it('gathers loose text at the top into paragraphs, one per run, between the blocks', () => {
    const out = roundTrip('Loose <b>start</b><h3>Title</h3>tail one <i>and two</i><p>Para</p>');
    expect([...out.children].map((child) => [child.tagName, child.textContent])).toEqual([
      ['P', 'Loose start'],
      ['H3', 'Title'],
      ['P', 'tail one and two'],
      ['P', 'Para'],
    ]);
  });

  it.each([
    { what: 'nothing', html: null },
    { what: 'blank text', html: '   ' },
    { what: 'only a script', html: '<script>alert(1)</script>' },
  ])('from $what is one empty paragraph', ({ html }) => {
    const out = roundTrip(html);
    expect(out.children).toHaveLength(1);
    expect(out.firstElementChild!.tagName).toBe('P');
    expect(out.textContent).toBe('');
  });

  it('writes the classes of the note styles, which the viewer keeps', () => {
    const out = roundTrip('<p>Some <b>bold</b> and <i>slanted</i></p><ul><li>one</li></ul><ol><li>first</li></ol><hr>');
    expect(out.querySelector('p')!.className).toBe(richNoteTheme.paragraph);
    expect(out.querySelector('.qm-font-bold')!.textContent).toBe('bold');
    expect(out.querySelector('.qm-italic')!.textContent).toBe('slanted');
    expect(out.querySelector('ul')!.className).toBe(richNoteTheme.list.ul);
    expect(out.querySelector('ol')!.className).toBe(richNoteTheme.list.ol);
    expect(out.querySelector('hr')).not.toBeNull();
  });

  it("keeps text's colour, size and font from older notes, and drops what the cleaner drops", () => {
    const out = roundTrip(
      '<p><span style="color: rgb(200, 0, 0); font-size: 20px; position: fixed">red</span> <a href="javascript:alert(1)">bad</a> <a href="https://example.org/">good</a></p><iframe src="https://tracker.example.net/"></iframe>',
    );
    const red = [...out.querySelectorAll<HTMLElement>('span')].find((span) => span.textContent === 'red')!;
    expect(red.style.color).toBe('rgb(200, 0, 0)');
    expect(red.style.fontSize).toBe('20px');
    expect(red.style.position).toBe('');
    expect(out.querySelector('iframe')).toBeNull();
    expect([...out.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual(['https://example.org/']);
    expect(out.textContent).toContain('bad');
  });

  it('turns the older editor\u2019s emoticons into emoji', () => {
    const out = roundTrip(
      '<p>Hi <span class="fr-emoticon">\u{1F600}</span> and <span class="fr-emoticon" style="background: url(https://cdnjs.cloudflare.com/ajax/libs/emojione/2.0.1/assets/svg/1f468-200d-1f469.svg)">&nbsp;</span></p>',
    );
    expect(out.textContent).toBe('Hi \u{1F600} and \u{1F468}\u200D\u{1F469}');
    expect(out.querySelector('.fr-emoticon')).toBeNull();
  });

  it('reads a table into a table with the note classes', () => {
    const out = roundTrip('<table><tbody><tr><th>Plant</th><th>Water</th></tr><tr><td>Fern</td><td>Much</td></tr></tbody></table>');
    const table = out.querySelector('table')!;
    expect(table.className).toBe(richNoteTheme.table);
    expect([...table.querySelectorAll('th, td')].map((cell) => cell.textContent)).toEqual(['Plant', 'Water', 'Fern', 'Much']);
    expect(table.querySelector('td')!.className).toContain('qm-table-cell');
  });

  it('loads as one update that is neither an undo step nor an edit', () => {
    const editor = noteEditor();
    const tags: string[][] = [];
    editor.registerUpdateListener(({ tags: updateTags }) => tags.push([...updateTags]));
    loadHtmlIntoEditor(editor, '<p>Stored</p>');
    expect(tags).toHaveLength(1);
    expect(tags[0]).toContain('history-merge');
  });
});
