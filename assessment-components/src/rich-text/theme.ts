import type { EditorThemeClasses } from 'lexical';
// The class tables alone: the editors themselves load later, in a chunk of their own.
import { CELL_COLORS, TEXT_COLORS, storedTextClasses, tableViewClasses, type NamedValue } from '@quillmere/annotations/theme';

/**
 * The classes the editors write into the HTML they export. Other clients read the same stored
 * HTML and restore list types from these classes, so they never change.
 */

export type CustomListType = 'decimal' | 'disc' | 'check' | 'lowerAlpha' | 'lowerRoman' | 'upperAlpha' | 'upperRoman';

export const LIST_CLASSES: Record<CustomListType, string> = {
  decimal: 'qm-ml-6 qm-mb-1 qm-list-[decimal]',
  disc: 'qm-ml-6 qm-mb-1 qm-list-[disc]',
  check: 'qm-ml-6 qm-mb-1 qm-list-check',
  lowerAlpha: 'qm-ml-6 qm-mb-1 qm-list-[lower-alpha]',
  lowerRoman: 'qm-ml-6 qm-mb-1 qm-list-[lower-roman]',
  upperAlpha: 'qm-ml-6 qm-mb-1 qm-list-[upper-alpha]',
  upperRoman: 'qm-ml-6 qm-mb-1 qm-list-[upper-roman]',
};

/** The class of a numbered list's style, as read back when stored HTML is loaded. */
export const ORDERED_LIST_TYPE_BY_CLASS: Record<string, CustomListType> = {
  'qm-list-[decimal]': 'decimal',
  'qm-list-[lower-alpha]': 'lowerAlpha',
  'qm-list-[lower-roman]': 'lowerRoman',
  'qm-list-[upper-alpha]': 'upperAlpha',
  'qm-list-[upper-roman]': 'upperRoman',
};

/** The assessment editors' theme: the stored text classes, a base size, their own view of tables. */
export const editorTheme: EditorThemeClasses = {
  ...storedTextClasses,
  text: { ...storedTextClasses.text, base: 'qm-text-base' },
  list: {
    nested: { listitem: 'qm-list-none' },
  },
  ...tableViewClasses,
};

export type { NamedValue };
export { TEXT_COLORS };

/** Text sizes, written as the text's `font-size`. */
export const FONT_SIZES: readonly NamedValue[] = [
  { name: 'Small', value: '14px' },
  { name: 'Normal', value: '16px' },
  { name: 'Large', value: '18px' },
  { name: 'Larger', value: '20px' },
  { name: 'Extra Large', value: '24px' },
];

export interface NumberedListStyle {
  name: string;
  listType: CustomListType;
  mark: string;
}

export const NUMBERED_LIST_STYLES: readonly NumberedListStyle[] = [
  { name: 'Numbers', listType: 'decimal', mark: '1.' },
  { name: 'Lowercase Letters', listType: 'lowerAlpha', mark: 'a.' },
  { name: 'Uppercase Letters', listType: 'upperAlpha', mark: 'A.' },
  { name: 'Lowercase Roman', listType: 'lowerRoman', mark: 'i.' },
  { name: 'Uppercase Roman', listType: 'upperRoman', mark: 'I.' },
];

export { CELL_COLORS };
