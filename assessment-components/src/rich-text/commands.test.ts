import { $createRangeSelection, $getRoot, $setSelection, type LexicalEditor } from 'lexical';
import { describe, expect, it } from 'vitest';
import { makeEditor } from '../test/headlessEditor.ts';
import { normaliseColor } from '@quillmere/annotations';
import { $applyNumberedListStyle, $clearStyles, $readSelectionFormat, $toggleBulletList } from './commands.ts';
import { exportEditorHtml, loadHtmlIntoEditor } from './html.ts';
import { useSharedEditor } from './SharedEditorContext.tsx';
import { renderHook } from '@testing-library/react';

/** An editor holding `html` with all its text selected, as a reader's drag selects it. */
function selected(html: string): LexicalEditor {
  const editor = makeEditor();
  loadHtmlIntoEditor(editor, html);
  editor.update(
    () => {
      const texts = $getRoot().getAllTextNodes();
      const last = texts[texts.length - 1];
      const selection = $createRangeSelection();
      selection.anchor.set(texts[0].getKey(), 0, 'text');
      selection.focus.set(last.getKey(), last.getTextContentSize(), 'text');
      $setSelection(selection);
    },
    { discrete: true },
  );
  return editor;
}

function run(editor: LexicalEditor, change: () => void): string {
  editor.update(change, { discrete: true });
  return exportEditorHtml(editor);
}

const listOf = (html: string) => {
  const match = /^<(ol|ul)[^>]*class="[^"]*qm-list-(\[[a-z-]+\]|check)/.exec(html);
  return match ? `${match[1]} ${match[2]}` : html.startsWith('<p') ? 'paragraph' : html;
};

describe('list buttons', () => {
  it.each([
    ['bullet outside a list', '<p>a</p>', $toggleBulletList, 'ul [disc]'],
    ['bullet inside a bullet list', '<ul><li>a</li></ul>', $toggleBulletList, 'paragraph'],
    ['bullet inside a numbered list', '<ol class="qm-list-[upper-roman]"><li>a</li></ol>', $toggleBulletList, 'ul [disc]'],
    ['a numbered style outside a list', '<p>a</p>', () => $applyNumberedListStyle('lowerAlpha'), 'ol [lower-alpha]'],
    ['the current numbered style', '<ol class="qm-list-[lower-alpha]"><li>a</li></ol>', () => $applyNumberedListStyle('lowerAlpha'), 'paragraph'],
    ['another numbered style', '<ol><li>a</li></ol>', () => $applyNumberedListStyle('upperRoman'), 'ol [upper-roman]'],
    ['a numbered style inside a bullet list', '<ul><li>a</li></ul>', () => $applyNumberedListStyle('decimal'), 'ol [decimal]'],
  ])('%s', (_, html, change, expected) => {
    expect(listOf(run(selected(html), change))).toBe(expected);
  });
});

describe('clear styles', () => {
  it('takes formats and style off text, alignment off blocks and the address off links', () => {
    const html = run(
      selected('<p style="text-align: center"><strong style="color: #ef4444">bold red</strong> <a href="https://example.org">link</a></p>'),
      $clearStyles,
    );
    expect(html).not.toMatch(/<strong|<b>|color|text-align|<a /);
    expect(html).toContain('bold red');
    expect(html).toContain('link');
  });
});

describe('what the toolbar shows', () => {
  const formatOf = (html: string) => {
    const editor = selected(html);
    return editor.read(() => $readSelectionFormat());
  };

  it.each([
    ['<p><span style="color: #ef4444; font-size: 20px">x</span></p>', '#ef4444', '20px'],
    ['<p><span style="color: #123456; font-size: 15px">x</span></p>', '#000000', '16px'],
    ['<p><span style="font-size: 1.5em">x</span></p>', '#000000', '16px'],
    ['<p>x</p>', '#000000', '16px'],
    ['<p><span style="color: rgb(34, 197, 94)">x</span></p>', '#22c55e', '16px'],
  ])('%s shows colour %s and size %s', (html, color, fontSize) => {
    expect(formatOf(html)).toMatchObject({ color, fontSize });
  });

  it('follows formats, alignment, list style and links', () => {
    expect(formatOf('<p style="text-align: right"><strong>x</strong></p>')).toMatchObject({ bold: true, italic: false, alignment: 'right' });
    expect(formatOf('<p style="text-align: justify">x</p>')).toMatchObject({ alignment: 'left' });
    expect(formatOf('<ol class="qm-list-[lower-roman]"><li>x</li></ol>')).toMatchObject({ listType: 'lowerRoman' });
    expect(formatOf('<p><a href="https://example.org">x</a></p>')).toMatchObject({ inLink: true });
  });
});

it.each([
  ['#EF4444', '#ef4444'],
  ['#f00', '#ff0000'],
  ['rgb(239, 68, 68)', '#ef4444'],
  ['rgba(0, 0, 0, 1)', '#000000'],
  ['rgba(0, 0, 0, 0.5)', 'rgba(0, 0, 0, 0.5)'],
  ['red', 'red'],
])('colour %s compares as %s', (value, expected) => {
  expect(normaliseColor(value)).toBe(expected);
});

describe('the shared editor of a group of blanks', () => {
  it('cannot be read outside its provider', () => {
    expect(() => renderHook(() => useSharedEditor())).toThrow('useSharedEditor must be used within a SharedEditorProvider');
  });
});
