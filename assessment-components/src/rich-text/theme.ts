import type { EditorThemeClasses } from 'lexical';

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

export const editorTheme: EditorThemeClasses = {
  paragraph: 'qm-mb-1',
  text: {
    base: 'qm-text-base',
    bold: 'qm-font-bold',
    italic: 'qm-italic',
    underline: 'qm-underline',
    strikethrough: 'qm-line-through',
    // With both lines one class says so; two classes would each set the line alone.
    underlineStrikethrough: 'qm-[text-decoration-line:underline_line-through]',
  },
  list: {
    nested: { listitem: 'qm-list-none' },
  },
  table: 'qm-border-collapse qm-my-2 qm-border-unset qm-min-w-full',
  tableCell:
    'qm-table-cell qm-border qm-border-border qm-min-w-12 qm-px-2 qm-py-1 qm-align-top qm-text-left qm-[overflow-wrap:anywhere]',
  tableCellHeader: 'qm-table-cell-header !qm-bg-primary/10 qm-font-bold',
  // Only in the editor's own view, never in the exported HTML.
  tableSelection: 'qm-table-selection',
  tableCellSelected: 'qm-table-cell-selected',
  tableScrollableWrapper: 'qm-table-scroll',
  tableFrozenRow: 'qm-table-frozen-row',
  tableFrozenColumn: 'qm-table-frozen-column',
  link: 'qm-text-blue-500 qm-underline hover:qm-text-blue-600',
};

export interface NamedValue {
  name: string;
  value: string;
}

/** Text colours, written as the text's `color`. */
export const TEXT_COLORS: readonly NamedValue[] = [
  { name: 'Default', value: '#000000' },
  { name: 'Red', value: '#ef4444' },
  { name: 'Blue', value: '#3b82f6' },
  { name: 'Green', value: '#22c55e' },
  { name: 'Purple', value: '#a855f7' },
  { name: 'Orange', value: '#f97316' },
  { name: 'Gray', value: '#6b7280' },
];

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

/** Table cell backgrounds; "Default" takes the colour away. */
export const CELL_COLORS: readonly { name: string; value: string | null }[] = [
  { name: 'Default', value: null },
  { name: 'Red', value: '#fecaca' },
  { name: 'Blue', value: '#bfdbfe' },
  { name: 'Green', value: '#bbf7d0' },
  { name: 'Yellow', value: '#fde68a' },
  { name: 'Purple', value: '#ddd6fe' },
  { name: 'Orange', value: '#fed7aa' },
  { name: 'Gray', value: '#e5e7eb' },
  { name: 'Pink', value: '#fbcfe8' },
  { name: 'Indigo', value: '#c7d2fe' },
  { name: 'Teal', value: '#99f6e4' },
  { name: 'Cyan', value: '#a5f3fc' },
];
