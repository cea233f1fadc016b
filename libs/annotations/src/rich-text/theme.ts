import type { EditorThemeClasses } from 'lexical';

/**
 * The classes both rich-text editors write into stored HTML for text, paragraphs, tables and
 * links. Other clients read the same stored HTML, so they never change.
 */
export const storedTextClasses = {
  paragraph: 'qm-mb-1',
  text: {
    bold: 'qm-font-bold',
    italic: 'qm-italic',
    underline: 'qm-underline',
    strikethrough: 'qm-line-through',
    // With both lines one class says so; two classes would each set the line alone.
    underlineStrikethrough: 'qm-[text-decoration-line:underline_line-through]',
  },
  table: 'qm-border-collapse qm-my-2 qm-border-unset qm-min-w-full',
  tableCellHeader: 'qm-table-cell-header !qm-bg-primary/10 qm-font-bold',
  tableCell:
    'qm-table-cell qm-border qm-border-border qm-min-w-12 qm-px-2 qm-py-1 qm-align-top qm-text-left qm-[overflow-wrap:anywhere]',
  link: 'qm-text-blue-500 qm-underline hover:qm-text-blue-600',
} as const satisfies EditorThemeClasses;

/** Classes of an editor's own view of a table (selection, scrolling, frozen parts); never stored. */
export const tableViewClasses = {
  tableSelection: 'qm-table-selection',
  tableCellSelected: 'qm-table-cell-selected',
  tableScrollableWrapper: 'qm-table-scroll',
  tableFrozenRow: 'qm-table-frozen-row',
  tableFrozenColumn: 'qm-table-frozen-column',
} as const satisfies EditorThemeClasses;

/**
 * The classes the rich-note editor writes into stored HTML. Stored notes depend on them, so they
 * never change; the note viewer's styles come from these same strings.
 */
export const richNoteTheme = {
  ...storedTextClasses,
  hr: 'qm-my-2 qm-border-t qm-border-border',
  hrSelected: 'qm-outline qm-outline-2 qm-outline-primary',
  list: {
    ol: 'qm-ml-6 qm-mb-1 qm-list-[decimal]',
    ul: 'qm-ml-6 qm-mb-1 qm-list-[disc]',
    nested: { listitem: 'qm-list-none' },
  },
  tableRow: 'qm-min-h-6',
} as const satisfies EditorThemeClasses;

/** The note editor's theme: the stored classes and its own view of tables. */
export const richNoteEditorTheme: EditorThemeClasses = { ...richNoteTheme, ...tableViewClasses };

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

/** The note toolbar's text sizes in px, shown as plain numbers; 16 is the default. */
export const NOTE_FONT_SIZES: readonly number[] = [14, 16, 18, 20, 24, 28, 32, 36, 48, 60, 72, 96];
export const DEFAULT_NOTE_FONT_SIZE = 16;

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

/**
 * Typography of a shown rich note: headings, quotes, code and rules of older notes that carry no
 * classes of their own, in the reader's look.
 */
export const RICH_NOTE_CONTENT_CLASS = [
  'qm-text-sm qm-leading-relaxed qm-text-foreground qm-break-words',
  '[&_h1]:qm-text-2xl [&_h1]:qm-font-bold [&_h1]:qm-mb-2',
  '[&_h2]:qm-text-xl [&_h2]:qm-font-bold [&_h2]:qm-mb-2',
  '[&_h3]:qm-text-lg [&_h3]:qm-font-semibold [&_h3]:qm-mb-1',
  '[&_h4]:qm-font-semibold [&_h5]:qm-font-semibold [&_h6]:qm-font-semibold',
  '[&_blockquote]:qm-border-l-4 [&_blockquote]:qm-border-border [&_blockquote]:qm-pl-3 [&_blockquote]:qm-italic',
  '[&_pre]:qm-whitespace-pre-wrap [&_pre]:qm-rounded [&_pre]:qm-bg-muted [&_pre]:qm-p-2 [&_code]:qm-font-mono',
  '[&_ul]:qm-list-disc [&_ol]:qm-list-decimal [&_ul]:qm-pl-6 [&_ol]:qm-pl-6',
  '[&_a]:qm-text-blue-500 [&_a]:qm-underline [&_img]:qm-max-w-full [&_img]:qm-h-auto',
  '[&_td]:qm-border [&_td]:qm-border-border [&_td]:qm-px-2 [&_td]:qm-py-1 [&_th]:qm-border [&_th]:qm-border-border [&_th]:qm-px-2',
].join(' ');
