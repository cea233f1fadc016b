import { $createParagraphNode, $getRoot, $isDecoratorNode, $isElementNode, type LexicalNode } from 'lexical';

const isBlock = (node: LexicalNode) => ($isElementNode(node) || $isDecoratorNode(node)) && !node.isInline();

/**
 * Appends `nodes` to the root: blocks as they come, and each run of loose inline nodes
 * (text at the top level, which the root cannot hold) gathered into a paragraph.
 */
export function $appendAsBlocks(nodes: LexicalNode[]): void {
  const root = $getRoot();
  let paragraph: ReturnType<typeof $createParagraphNode> | null = null;
  for (const node of nodes) {
    if (isBlock(node)) {
      paragraph = null;
      root.append(node);
    } else {
      if (!paragraph) {
        paragraph = $createParagraphNode();
        root.append(paragraph);
      }
      paragraph.append(node);
    }
  }
}
