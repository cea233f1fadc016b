import { $isLinkNode } from '@lexical/link';
import { $insertList, $isListNode, $removeList, type ListType } from '@lexical/list';
import { $getSelectionStyleValueForProperty, $patchStyleText } from '@lexical/selection';
import { $findMatchingParent, $getNearestNodeOfType } from '@lexical/utils';
import { ListNode } from '@lexical/list';
import { $getSelection, $isElementNode, $isRangeSelection, $isRootOrShadowRoot, type LexicalNode } from 'lexical';
import { normaliseColor } from '../inlineStyle';
import { DEFAULT_NOTE_FONT_SIZE, NOTE_FONT_SIZES, TEXT_COLORS } from './theme';

export type NoteAlignment = 'left' | 'center' | 'right';
export type NoteListType = Extract<ListType, 'bullet' | 'number'>;

/** What the note toolbar shows for the caret or selection. */
export interface NoteFormat {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strikethrough: boolean;
  alignment: NoteAlignment;
  listType: NoteListType | null;
  inLink: boolean;
  /** A colour of the palette; any other (or none) shows as the default. */
  color: string;
  /** A listed size in px; any other (or none) shows as 16. */
  fontSize: number;
}

export const NO_NOTE_FORMAT: NoteFormat = {
  bold: false,
  italic: false,
  underline: false,
  strikethrough: false,
  alignment: 'left',
  listType: null,
  inLink: false,
  color: TEXT_COLORS[0].value,
  fontSize: DEFAULT_NOTE_FONT_SIZE,
};

/** The block of the root (or a table cell) that holds `node`. */
function $topLevelBlock(node: LexicalNode): LexicalNode | null {
  return $findMatchingParent(node, (candidate) => {
    const parent = candidate.getParent();
    return parent !== null && $isRootOrShadowRoot(parent);
  });
}

export function $readNoteFormat(): NoteFormat {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return NO_NOTE_FORMAT;
  const anchor = selection.anchor.getNode();
  const focus = selection.focus.getNode();
  const block = $topLevelBlock(anchor);
  const alignment = block && $isElementNode(block) ? block.getFormatType() : '';
  const list = $getNearestNodeOfType(anchor, ListNode);
  const listType = list && $isListNode(list) ? list.getListType() : null;
  const color = normaliseColor($getSelectionStyleValueForProperty(selection, 'color', ''));
  const size = /^(\d+)px$/i.exec($getSelectionStyleValueForProperty(selection, 'font-size', '').trim());
  const fontSize = size ? Number(size[1]) : NaN;
  return {
    bold: selection.hasFormat('bold'),
    italic: selection.hasFormat('italic'),
    underline: selection.hasFormat('underline'),
    strikethrough: selection.hasFormat('strikethrough'),
    alignment: alignment === 'center' || alignment === 'right' ? alignment : 'left',
    listType: listType === 'bullet' || listType === 'number' ? listType : null,
    inLink: [anchor, focus].some((node) => $findMatchingParent(node, $isLinkNode) !== null),
    color: TEXT_COLORS.find((entry) => entry.value === color)?.value ?? TEXT_COLORS[0].value,
    fontSize: NOTE_FONT_SIZES.includes(fontSize) ? fontSize : DEFAULT_NOTE_FONT_SIZE,
  };
}

/** A list button: the list type the caret is in is removed; otherwise the text becomes (or switches to) that list. */
export function $toggleNoteList(type: NoteListType): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const list = $getNearestNodeOfType(selection.anchor.getNode(), ListNode);
  if (list?.getListType() === type) $removeList();
  else if (list) list.setListType(type);
  else $insertList(type);
}

/** Sets the selection's text colour or size. */
export function $setNoteTextStyle(property: 'color' | 'font-size', value: string): void {
  const selection = $getSelection();
  if (selection !== null) $patchStyleText(selection, { [property]: value });
}
