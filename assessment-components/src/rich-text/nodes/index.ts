import { CodeHighlightNode, CodeNode } from '@lexical/code';
import { AutoLinkNode, LinkNode } from '@lexical/link';
import { ListItemNode, ListNode } from '@lexical/list';
import { HeadingNode, QuoteNode } from '@lexical/rich-text';
import { TableCellNode, TableNode, TableRowNode } from '@lexical/table';
import { TextNode, type Klass, type LexicalNode, type LexicalNodeReplacement } from 'lexical';
import { AnnotationReferenceNode } from './AnnotationReferenceNode.ts';
import { CustomListItemNode, CustomListNode, customListTypeFor } from './CustomListNode.ts';
import { ExtendedTextNode } from '@quillmere/annotations';

/**
 * The node types of every assessment editor. Plain text, lists and list items are replaced by
 * our own kinds wherever the framework creates them, so its commands make styled nodes too.
 */
export const editorNodes: readonly (Klass<LexicalNode> | LexicalNodeReplacement)[] = [
  HeadingNode,
  QuoteNode,
  CodeNode,
  CodeHighlightNode,
  TableNode,
  TableRowNode,
  TableCellNode,
  LinkNode,
  AutoLinkNode,
  ListNode,
  ListItemNode,
  CustomListNode,
  CustomListItemNode,
  ExtendedTextNode,
  AnnotationReferenceNode,
  {
    replace: TextNode,
    with: (node: TextNode) => new ExtendedTextNode(node.__text),
    withKlass: ExtendedTextNode,
  },
  {
    replace: ListNode,
    with: (node: ListNode) => new CustomListNode(customListTypeFor(node.getListType()), node.getStart()),
    withKlass: CustomListNode,
  },
  {
    replace: ListItemNode,
    with: (node: ListItemNode) => new CustomListItemNode(node.__value, node.__checked),
    withKlass: CustomListItemNode,
  },
];
