/**
 * The classes the rich-note editor writes into stored HTML. Stored notes depend on them, so they
 * never change; the note viewer's styles come from these same strings.
 */
export const richNoteTheme = {
  paragraph: 'qm-mb-1',
  hr: 'qm-my-2 qm-border-t qm-border-border',
  hrSelected: 'qm-outline qm-outline-2 qm-outline-primary',
  text: {
    bold: 'qm-font-bold',
    italic: 'qm-italic',
    underline: 'qm-underline',
    strikethrough: 'qm-line-through',
    underlineStrikethrough: 'qm-[text-decoration-line:underline_line-through]',
  },
  list: {
    ol: 'qm-ml-6 qm-mb-1 qm-list-[decimal]',
    ul: 'qm-ml-6 qm-mb-1 qm-list-[disc]',
    nested: { listitem: 'qm-list-none' },
  },
  table: 'qm-border-collapse qm-my-2 qm-border-unset qm-min-w-full',
  tableCellHeader: 'qm-table-cell-header !qm-bg-primary/10 qm-font-bold',
  tableCell:
    'qm-table-cell qm-border qm-border-border qm-min-w-12 qm-px-2 qm-py-1 qm-align-top qm-text-left qm-[overflow-wrap:anywhere]',
  tableRow: 'qm-min-h-6',
  link: 'qm-text-blue-500 qm-underline hover:qm-text-blue-600',
} as const;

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
