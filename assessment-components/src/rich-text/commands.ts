import { $isLinkNode, $toggleLink } from '@lexical/link';
import { $insertList, $removeList } from '@lexical/list';
import { $patchStyleText } from '@lexical/selection';
import { $isTableSelection } from '@lexical/table';
import { $findMatchingParent, $getNearestNodeOfType } from '@lexical/utils';
import {
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isRootOrShadowRoot,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
  type RangeSelection,
  type TextFormatType,
} from 'lexical';
import { normaliseColor, parseStyle } from '@quillmere/annotations';
import { CustomListNode, baseListType } from './nodes/CustomListNode.ts';
import { FONT_SIZES, TEXT_COLORS, type CustomListType } from './theme.ts';

export type Alignment = 'left' | 'center' | 'right';

/** What the toolbar shows for the current selection. */
export interface SelectionFormat {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strikethrough: boolean;
  alignment: Alignment;
  listType: CustomListType | null;
  inLink: boolean;
  /** The palette colour of the selected text; a colour outside the palette shows as the first. */
  color: string;
  /** The listed size of the selected text; any other size shows as "Normal". */
  fontSize: string;
}

export const NO_SELECTION_FORMAT: SelectionFormat = {
  bold: false,
  italic: false,
  underline: false,
  strikethrough: false,
  alignment: 'left',
  listType: null,
  inLink: false,
  color: TEXT_COLORS[0].value,
  fontSize: '16px',
};

const isBlock = (node: LexicalNode): node is ElementNode => $isElementNode(node) && !node.isInline();

function $nearestBlock(node: LexicalNode): ElementNode | null {
  return $findMatchingParent(node, (candidate) => isBlock(candidate) && !$isRootOrShadowRoot(candidate)) as
    | ElementNode
    | null;
}

/** The list that holds `node` most closely. */
export function $nearestList(node: LexicalNode): CustomListNode | null {
  return $getNearestNodeOfType(node, CustomListNode);
}

/** The style of the anchor's text, else of the focus's: what colour and size pickers show. */
function $selectionTextStyle(anchor: LexicalNode, focus: LexicalNode): Map<string, string> {
  const styles = [anchor, focus].filter($isTextNode).map((node) => parseStyle(node.getStyle()));
  const merged = new Map<string, string>();
  for (const property of ['color', 'font-size']) {
    const found = styles.map((style) => style.get(property)).find((value) => value !== undefined);
    if (found !== undefined) merged.set(property, found);
  }
  return merged;
}

/** Where a selection starts; one that starts on the root itself starts at its first node. */
function $startNode(selection: RangeSelection): LexicalNode {
  const anchor = selection.anchor.getNode();
  return $isRootOrShadowRoot(anchor) ? (selection.getNodes()[0] ?? anchor) : anchor;
}

export function $readSelectionFormat(): SelectionFormat {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return NO_SELECTION_FORMAT;
  const anchor = $startNode(selection);
  const focus = selection.focus.getNode();
  const block = $nearestBlock(anchor);
  const format = block?.getFormatType();
  const style = $selectionTextStyle(anchor, focus);
  const color = TEXT_COLORS.find((entry) => normaliseColor(entry.value) === normaliseColor(style.get('color') ?? ''));
  const sizeText = style.get('font-size') ?? '';
  const size = /px$/i.test(sizeText) ? FONT_SIZES.find((entry) => entry.value === sizeText.toLowerCase()) : undefined;
  // A caret has the format it will type with; a range has a format when all its text has it.
  const texts = selection.isCollapsed() ? [] : selection.getNodes().filter($isTextNode);
  const has = (format: TextFormatType) =>
    texts.length === 0 ? selection.hasFormat(format) : texts.every((node) => node.hasFormat(format));
  return {
    bold: has('bold'),
    italic: has('italic'),
    underline: has('underline'),
    strikethrough: has('strikethrough'),
    alignment: format === 'center' || format === 'right' ? format : 'left',
    listType: $nearestList(anchor)?.getCustomListType() ?? null,
    inLink: [anchor, focus].some((node) => $findMatchingParent(node, $isLinkNode) !== null),
    color: color?.value ?? TEXT_COLORS[0].value,
    fontSize: size?.value ?? '16px',
  };
}

/** Makes the selection a list of `type`, or changes the list it is in to that type. */
function $listOf(type: CustomListType): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const list = $nearestList($startNode(selection));
  if (list) {
    list.setCustomListType(type);
    return;
  }
  $insertList(baseListType(type));
  const selectionAfter = $getSelection();
  if ($isRangeSelection(selectionAfter)) {
    for (const node of selectionAfter.getNodes()) {
      const made = $nearestList(node);
      if (made && made.getCustomListType() !== type) made.setCustomListType(type);
    }
  }
}

/** The bullet list button: a disc list outside a list, none inside one, disc inside a numbered one. */
export function $toggleBulletList(): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const list = $nearestList($startNode(selection));
  if (list?.getCustomListType() === 'disc') $removeList();
  else $listOf('disc');
}

/** A numbered style picked from the menu: the current style removes the list. */
export function $applyNumberedListStyle(type: CustomListType): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const list = $nearestList($startNode(selection));
  if (list?.getCustomListType() === type) $removeList();
  else $listOf(type);
}

/** Takes every format and style off the selection: text, blocks and links. */
export function $clearStyles(): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) && !$isTableSelection(selection)) return;
  const nodes = selection.getNodes();
  const blocks = new Set<ElementNode>();
  for (const node of nodes) {
    if ($isTextNode(node)) {
      node.setFormat(0);
      node.setStyle('');
    }
    const block = isBlock(node) && !$isRootOrShadowRoot(node) ? node : $nearestBlock(node);
    if (block) blocks.add(block);
  }
  for (const block of blocks) {
    block.setFormat('');
    block.setStyle('');
  }
  if ($isRangeSelection(selection)) {
    selection.setFormat(0);
    selection.setStyle('');
    $toggleLink(null);
  }
}

export function $applyTextStyle(property: 'color' | 'font-size', value: string): void {
  const selection = $getSelection();
  if (selection !== null) $patchStyleText(selection, { [property]: value });
}

