/**
 * The first element matching `selector` in `root` or inside any open shadow root below it,
 * searched breadth first: every element of one tree before the trees inside its shadow roots.
 */
export function querySelectorDeep(selector: string, root: ParentNode = document): Element | null {
  const queue: ParentNode[] = [root];
  for (let tree = queue.shift(); tree; tree = queue.shift()) {
    const found = tree.querySelector(selector);
    if (found) return found;
    for (const element of tree.querySelectorAll('*')) {
      if (element.shadowRoot) queue.push(element.shadowRoot);
    }
  }
  return null;
}
