import { HorizontalRuleNode } from '@lexical/react/LexicalHorizontalRuleNode';
import { AutoLinkNode, LinkNode } from '@lexical/link';
import { ListItemNode, ListNode } from '@lexical/list';
import { HeadingNode, QuoteNode } from '@lexical/rich-text';
import { TableCellNode, TableNode, TableRowNode } from '@lexical/table';
import { TextNode, type HTMLConfig, type Klass, type LexicalNode, type LexicalNodeReplacement } from 'lexical';
import { richNoteTheme } from './theme';
import { ExtendedTextNode } from './ExtendedTextNode';

/**
 * The node types of the rich-note editor. Plain text is replaced by text that keeps its inline
 * style wherever the framework creates it. What has no node here (images, embedded video, line
 * heights) is dropped when an older note is edited.
 */
export const nodes: readonly (Klass<LexicalNode> | LexicalNodeReplacement)[] = [
  ExtendedTextNode,
  { replace: TextNode, with: (node: TextNode) => new ExtendedTextNode(node.__text), withKlass: ExtendedTextNode },
  HeadingNode,
  ListNode,
  ListItemNode,
  QuoteNode,
  TableNode,
  TableCellNode,
  TableRowNode,
  AutoLinkNode,
  LinkNode,
  HorizontalRuleNode,
];

/**
 * How the note editor writes nodes whose own HTML carries no class: a rule is stored with the
 * classes the note viewer styles it by.
 */
export const noteHtmlConfig: HTMLConfig = {
  export: new Map([
    [
      HorizontalRuleNode,
      () => {
        const element = document.createElement('hr');
        element.className = richNoteTheme.hr;
        return { element };
      },
    ],
  ]),
};
