import {
  ListItemNode,
  ListNode,
  type ListType,
  type SerializedListNode,
} from '@lexical/list';
import {
  $applyNodeReplacement,
  $isTextNode,
  type DOMConversion,
  type DOMConversionMap,
  type DOMConversionOutput,
  type EditorConfig,
  type LexicalEditor,
  type LexicalNode,
  type NodeKey,
  type Spread,
} from 'lexical';
import { LIST_CLASSES, ORDERED_LIST_TYPE_BY_CLASS, type CustomListType } from '../theme.ts';

export const CUSTOM_LIST_TYPES = Object.keys(LIST_CLASSES) as CustomListType[];

/** The framework's own list type behind ours: it decides the tag, numbering and check boxes. */
export function baseListType(type: CustomListType): ListType {
  if (type === 'disc') return 'bullet';
  if (type === 'check') return 'check';
  return 'number';
}

/** Our list type for a list the framework made with its own type. */
export function customListTypeFor(base: ListType): CustomListType {
  if (base === 'bullet') return 'disc';
  if (base === 'check') return 'check';
  return 'decimal';
}

export function isCustomListType(value: unknown): value is CustomListType {
  return typeof value === 'string' && (CUSTOM_LIST_TYPES as string[]).includes(value);
}

/** The list type that stored HTML gives an "ol" through its classes. */
export function orderedListTypeOf(element: HTMLElement): CustomListType {
  for (const name of element.classList) {
    const type = ORDERED_LIST_TYPE_BY_CLASS[name];
    if (type) return type;
  }
  return 'decimal';
}

type SerializedCustomListNode = Spread<{ listType: CustomListType }, Omit<SerializedListNode, 'listType'>>;

function setListClasses(dom: HTMLElement, type: CustomListType): void {
  for (const classes of Object.values(LIST_CLASSES)) dom.classList.remove(...classes.split(' '));
  dom.classList.add(...LIST_CLASSES[type].split(' '));
}

/**
 * A list with the numbering styles the assessment editors offer. The framework's list type
 * stays the base of ours, so its commands, numbering and check lists keep working; ours only
 * adds the style and writes it as the list's classes.
 */
export class CustomListNode extends ListNode {
  /** @internal */
  __customListType: CustomListType;

  override $config() {
    return this.config('custom-list', {
      extends: ListNode,
      importDOM: {
        ol: (): DOMConversion => ({ conversion: convertList, priority: 1 }),
        ul: (): DOMConversion => ({ conversion: convertList, priority: 1 }),
      } satisfies DOMConversionMap,
    });
  }

  constructor(listType: CustomListType = 'decimal', start: number = 1, key?: NodeKey) {
    super(baseListType(listType), start, key);
    this.__customListType = listType;
  }

  override afterCloneFrom(prevNode: this): void {
    super.afterCloneFrom(prevNode);
    this.__customListType = prevNode.__customListType;
  }

  getCustomListType(): CustomListType {
    return this.getLatest().__customListType;
  }

  setCustomListType(type: CustomListType): this {
    const writable = super.setListType(baseListType(type));
    writable.__customListType = type;
    return writable;
  }

  // The framework changes the base type itself (a bullet list made numbered); the style then
  // follows unless it already belongs to the new base.
  override setListType(type: ListType): this {
    const writable = super.setListType(type);
    if (baseListType(writable.__customListType) !== type) writable.__customListType = customListTypeFor(type);
    return writable;
  }

  override createDOM(config: EditorConfig, editor?: LexicalEditor): HTMLElement {
    const dom = super.createDOM(config, editor);
    setListClasses(dom, this.__customListType);
    return dom;
  }

  override updateDOM(prevNode: this, dom: HTMLElement, config: EditorConfig): boolean {
    if (super.updateDOM(prevNode, dom, config)) return true;
    if (prevNode.__customListType !== this.__customListType) setListClasses(dom, this.__customListType);
    return false;
  }

  // The stored list type is the style ("lower-alpha", …), which the framework's type does not
  // know; the framework only passes the record through.
  override exportJSON(): SerializedListNode {
    const serialized: SerializedCustomListNode = { ...super.exportJSON(), listType: this.getCustomListType() };
    return serialized as unknown as SerializedListNode;
  }

  override updateFromJSON(serialized: Parameters<ListNode['updateFromJSON']>[0]): this {
    const stored: unknown = (serialized as { listType?: unknown }).listType;
    const custom = isCustomListType(stored) ? stored : customListTypeFor(stored as ListType);
    const node = super.updateFromJSON({ ...serialized, listType: baseListType(custom) });
    node.getWritable().__customListType = custom;
    return node;
  }
}

function convertList(element: HTMLElement): DOMConversionOutput {
  // The framework's conversion builds the list and gathers its items; the style comes from
  // our classes (numbered lists) or from the framework's check list detection.
  const base = ListNode.importDOM?.()?.[element.localName]?.(element)?.conversion(element) ?? null;
  const node = base?.node;
  if (!base || !(node instanceof CustomListNode)) return { node: $createCustomListNode(), after: base?.after };
  if (element.localName === 'ol') node.setCustomListType(orderedListTypeOf(element));
  else node.setCustomListType(node.getListType() === 'check' || element.classList.contains('qm-list-check') ? 'check' : 'disc');
  return base;
}

export function $createCustomListNode(listType: CustomListType = 'decimal', start = 1): CustomListNode {
  return $applyNodeReplacement(new CustomListNode(listType, start));
}

export function $isCustomListNode(node: LexicalNode | null | undefined): node is CustomListNode {
  return node instanceof CustomListNode;
}

/**
 * A list item. Its marker takes the style of the item's first text (the framework writes an
 * item's text style as "--listitem-marker-" properties), so a red item has a red number.
 */
export class CustomListItemNode extends ListItemNode {
  override $config() {
    return this.config('custom-listitem', {
      extends: ListItemNode,
      $transform: (item: CustomListItemNode) => {
        const first = item.getAllTextNodes().find($isTextNode);
        if (first && item.getTextStyle() !== first.getStyle()) item.setTextStyle(first.getStyle());
      },
    });
  }
}
