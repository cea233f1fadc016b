import { $getRoot, INSERT_PARAGRAPH_COMMAND, TextNode, type LexicalEditor } from 'lexical';
import { $dfs } from '@lexical/utils';
import { describe, expect, it, vi } from 'vitest';
import { makeEditor, roundTrip } from '../../test/headlessEditor.ts';
import { exportEditorHtml, loadHtmlIntoEditor } from '../html.ts';
import { $isAnnotationReferenceNode } from './AnnotationReferenceNode.ts';
import { $isCustomListNode, type CustomListNode } from './CustomListNode.ts';

const parse = (html: string) => {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content;
};

function topLists(editor: LexicalEditor): CustomListNode[] {
  return editor.read(() => $getRoot().getChildren().filter($isCustomListNode));
}

describe('lists', () => {
  it('an upper-roman list starting at 4 loads with its type and start and exports them again', () => {
    const { editor, html } = roundTrip('<ol class="qm-list-[upper-roman]" start="4"><li>one</li><li>two</li></ol>');
    const [list] = topLists(editor);
    expect(editor.read(() => [list.getCustomListType(), list.getStart(), list.getType()])).toEqual(['upperRoman', 4, 'custom-list']);
    const ol = parse(html).querySelector('ol')!;
    expect(ol.getAttribute('start')).toBe('4');
    expect(ol.className).toBe('qm-ml-6 qm-mb-1 qm-list-[upper-roman]');
    expect([...ol.querySelectorAll('li')].map((li) => li.getAttribute('value'))).toEqual(['4', '5']);
  });

  it.each([
    ['<ol><li>a</li></ol>', 'decimal', 'ol', 'qm-ml-6 qm-mb-1 qm-list-[decimal]'],
    ['<ol class="qm-list-[lower-alpha]"><li>a</li></ol>', 'lowerAlpha', 'ol', 'qm-ml-6 qm-mb-1 qm-list-[lower-alpha]'],
    ['<ol class="qm-ml-6 qm-list-[lower-roman]"><li>a</li></ol>', 'lowerRoman', 'ol', 'qm-ml-6 qm-mb-1 qm-list-[lower-roman]'],
    ['<ol class="qm-list-[upper-alpha]"><li>a</li></ol>', 'upperAlpha', 'ol', 'qm-ml-6 qm-mb-1 qm-list-[upper-alpha]'],
    ['<ul><li>a</li></ul>', 'disc', 'ul', 'qm-ml-6 qm-mb-1 qm-list-[disc]'],
    ['<ul class="contains-task-list"><li>a</li></ul>', 'check', 'ul', 'qm-ml-6 qm-mb-1 qm-list-check'],
    ['<ul><li aria-checked="true">a</li></ul>', 'check', 'ul', 'qm-ml-6 qm-mb-1 qm-list-check'],
  ])('%s loads as a %s list and exports as %s', (source, type, tag, classes) => {
    const { editor, html } = roundTrip(source);
    expect(editor.read(() => topLists(editor)[0].getCustomListType())).toBe(type);
    const list = parse(html).firstElementChild!;
    expect(list.localName).toBe(tag);
    expect(list.className).toBe(classes);
  });

  it('numbers items from the start without counting the item that holds a nested list', () => {
    const { html } = roundTrip('<ol start="2"><li>a</li><li><ol><li>x</li></ol></li><li>b</li></ol>');
    const outer = parse(html).querySelector('ol')!;
    expect([...outer.children].map((li) => li.getAttribute('value'))).toEqual(['2', '3']);
    expect(outer.querySelector('ol')?.className).toContain('qm-list-[decimal]');
  });

  it('keeps its type through the stored editor state, as the paragraph question stores it', () => {
    const { editor } = roundTrip('<ol class="qm-list-[lower-alpha]" start="3"><li>a</li></ol>');
    const json = editor.getEditorState().toJSON();
    const stored = json.root.children[0] as unknown as Record<string, unknown>;
    expect(stored).toMatchObject({ type: 'custom-list', listType: 'lowerAlpha', start: 3, tag: 'ol' });
    expect((stored.children as { type: string }[])[0].type).toBe('custom-listitem');
    const reloaded = makeEditor();
    reloaded.setEditorState(reloaded.parseEditorState(JSON.stringify(json)));
    expect(reloaded.read(() => [topLists(reloaded)[0].getCustomListType(), topLists(reloaded)[0].getStart()])).toEqual([
      'lowerAlpha',
      3,
    ]);
  });

  it('wraps anything put into a list in an item', () => {
    const editor = makeEditor();
    loadHtmlIntoEditor(editor, '<ol><li>a</li></ol><p>b</p>');
    editor.update(
      () => {
        const [list, paragraph] = $getRoot().getChildren();
        if ($isCustomListNode(list)) list.append(paragraph);
      },
      { discrete: true },
    );
    expect(editor.read(() => topLists(editor)[0].getChildren().map((child) => child.getType()))).toEqual([
      'custom-listitem',
      'custom-listitem',
    ]);
  });

  it('Enter in an empty item leaves the list; the items after it go on in a list of the same style', () => {
    const editor = makeEditor();
    loadHtmlIntoEditor(editor, '<ol class="qm-list-[upper-roman]"><li>one</li><li></li><li>three</li></ol>');
    editor.update(
      () => {
        const [list] = $getRoot().getChildren();
        if ($isCustomListNode(list)) list.getChildAtIndex(1)?.selectStart();
        editor.dispatchCommand(INSERT_PARAGRAPH_COMMAND, undefined);
      },
      { discrete: true },
    );
    const blocks = [...parse(exportEditorHtml(editor)).children];
    expect(blocks.map((block) => `${block.localName} ${block.textContent}`)).toEqual(['ol one', 'p ', 'ol three']);
    expect(blocks[2].className).toContain('qm-list-[upper-roman]');
  });

  it('gives an item marker the style of its first text', () => {
    const { html } = roundTrip('<ul><li><span style="color: #ef4444">red</span> plain</li></ul>');
    expect(parse(html).querySelector('li')?.getAttribute('style')).toMatch(/--listitem-marker-color: (#ef4444|rgb\(239, 68, 68\))/);
  });
});

describe('annotation references', () => {
  it.each([
    [3, '³', null],
    [0, '⁰', null],
    [9, '⁹', null],
    [12, '12', '12'],
  ])('number %i shows as %s', (markerNumber, text, sup) => {
    const { editor, html } = roundTrip(
      `<p>see<span class="annotation-ref" data-annotation-id="ann-${markerNumber}" data-annotation-number="${markerNumber}">x</span></p>`,
    );
    const span = parse(html).querySelector('span.annotation-ref')!;
    expect(span.getAttribute('data-annotation-id')).toBe(`ann-${markerNumber}`);
    expect(span.getAttribute('data-annotation-number')).toBe(String(markerNumber));
    expect(span.textContent).toBe(text);
    expect(span.querySelector('sup')?.textContent ?? null).toBe(sup);
    const reference = editor.read(() =>
      $dfs()
        .map(({ node }) => node)
        .filter($isAnnotationReferenceNode)
        .map((node) => node.getMarkerNumber()),
    );
    expect(reference).toEqual([markerNumber]);
  });

  it('reads numbers older notes wrote under another name, and 1 when there is none', () => {
    const numbers = (html: string) =>
      Array.from(parse(roundTrip(html).html).querySelectorAll('span.annotation-ref'), (span) =>
        span.getAttribute('data-annotation-number'),
      );
    expect(
      numbers(
        '<p><span class="annotation-ref" data-annotation-id="a" data-marker-number="4">⁴</span><span class="annotation-ref" data-annotation-id="b">¹</span></p>',
      ),
    ).toEqual(['4', '1']);
    // Without an id it is only a styled span.
    expect(numbers('<p><span class="annotation-ref" data-annotation-number="2">²</span></p>')).toEqual([]);
  });
});

describe('styled text', () => {
  it('keeps the colour, background, font, weight, size and decoration of span-like elements, in that order', () => {
    const { html } = roundTrip(
      '<p><span style="margin: 2px; font-size: 18px; color: rgb(239, 68, 68); float: left; background-color: yellow">a</span><em style="font-family: Arial">b</em><b style="color: blue">c</b></p>',
    );
    const [a, b, c] = parse(html).querySelectorAll('[style]');
    expect(a.getAttribute('style')).toBe('background-color: yellow; color: rgb(239, 68, 68); font-size: 18px; white-space: pre-wrap;');
    expect([b.localName, b.textContent]).toEqual(['em', 'b']);
    expect(b.getAttribute('style')).toContain('font-family: Arial');
    expect(c.textContent).toBe('c');
    // A "b" is only bold: its own style is not taken.
    expect(c.getAttribute('style')).not.toContain('color');
  });

  it('the inner element wins where nested elements set the same property', () => {
    const { html } = roundTrip('<p><span style="color: red"><strong style="color: blue">x</strong></span></p>');
    expect(parse(html).querySelector('strong')?.getAttribute('style')).toContain('color: blue');
  });
});

describe('loading HTML', () => {
  it('wraps loose inline text at the top level in paragraphs instead of failing', () => {
    const { html } = roundTrip('loose <b>bold</b><p>para</p>tail');
    const blocks = [...parse(html).children];
    expect(blocks.map((block) => block.localName)).toEqual(['p', 'p', 'p']);
    expect(blocks.map((block) => block.textContent)).toEqual(['loose bold', 'para', 'tail']);
  });

  it.each(['', '   ', '<script>alert(1)</script>'])('%j leaves one empty paragraph', (source) => {
    expect(roundTrip(source).html).toBe('<p class="qm-mb-1"><br></p>');
  });

  it('keeps text it has no node for, and puts text in a paragraph when parsing fails', () => {
    expect(roundTrip('<hr><div>words</div>').html).toContain('words');
    const editor = makeEditor();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // A conversion that throws while the HTML is turned into nodes.
    const conversions = vi.spyOn(TextNode, 'importDOM').mockImplementation(() => {
      throw new Error('broken');
    });
    loadHtmlIntoEditor(editor, '<p>kept <em>text</em></p>');
    conversions.mockRestore();
    expect(exportEditorHtml(editor)).toContain('kept text');
    expect(error).toHaveBeenCalledWith('Error parsing HTML:', expect.any(Error));
    error.mockRestore();
  });

  it('leaves links without a safe address as their text', () => {
    const { html } = roundTrip('<p><a href="javascript:alert(1)">click</a> <a href="https://example.org">site</a></p>');
    const links = parse(html).querySelectorAll('a');
    expect(links).toHaveLength(1);
    expect(links[0].getAttribute('href')).toBe('https://example.org');
    expect(parse(html).textContent).toBe('click site');
  });
});
