/**
 * A laid-out page for jsdom, which lays nothing out: each line is a span placed at its `data-x`
 * and `data-y`, its characters 10 px wide and 20 px high. Ranges, elements and the point lookup
 * answer boxes from that grid. Answers the page element and the function that takes the stand-ins
 * away again.
 */
export const CHAR = 10;
export const LINE = 20;

type Box = { left: number; top: number; right: number; bottom: number; width: number; height: number; x: number; y: number };
const box = (left: number, top: number, width: number, height: number): Box => ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top });

function lineOf(node: Node): HTMLElement | undefined {
  const element = node.nodeType === 1 ? (node as HTMLElement) : node.parentElement;
  return element?.dataset.x !== undefined ? element : undefined;
}

function textBox(node: Text, start: number, end: number): Box | undefined {
  const line = lineOf(node);
  if (!line || end <= start) return undefined;
  return box(Number(line.dataset.x) + start * CHAR, Number(line.dataset.y), (end - start) * CHAR, LINE);
}

function union(boxes: Box[]): Box {
  if (boxes.length === 0) return box(0, 0, 0, 0);
  const left = Math.min(...boxes.map((b) => b.left));
  const top = Math.min(...boxes.map((b) => b.top));
  const right = Math.max(...boxes.map((b) => b.right));
  const bottom = Math.max(...boxes.map((b) => b.bottom));
  return box(left, top, right - left, bottom - top);
}

function textNodes(root: Node): Text[] {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const nodes: Text[] = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n as Text);
  return nodes;
}

function rangeBoxes(range: Range): Box[] {
  const boxes: Box[] = [];
  for (const node of textNodes(document.body)) {
    if (!range.intersectsNode(node)) continue;
    const start = node === range.startContainer ? range.startOffset : 0;
    const end = node === range.endContainer ? range.endOffset : node.length;
    const b = textBox(node, start, end);
    if (b) boxes.push(b);
  }
  return boxes;
}

function elementBoxes(element: Element): Box[] {
  return textNodes(element)
    .map((node) => textBox(node, 0, node.length))
    .filter((b): b is Box => !!b);
}

export function layOutTextGrid(lines: { text: string; x: number; y: number }[]) {
  document.body.innerHTML = '';
  const page = document.createElement('div');
  page.className = 'textLayer';
  for (const line of lines) {
    const span = document.createElement('span');
    span.dataset.x = String(line.x);
    span.dataset.y = String(line.y);
    span.textContent = line.text;
    page.appendChild(span);
  }
  document.body.appendChild(page);

  const rangeProto = Range.prototype as unknown as Record<string, unknown>;
  const elementProto = Element.prototype as unknown as Record<string, unknown>;
  const saved = {
    rangeRects: rangeProto.getClientRects,
    rangeBox: rangeProto.getBoundingClientRect,
    elementRects: elementProto.getClientRects,
    elementBox: elementProto.getBoundingClientRect,
    fromPoint: document.elementFromPoint,
  };
  rangeProto.getClientRects = function (this: Range) {
    return rangeBoxes(this);
  };
  rangeProto.getBoundingClientRect = function (this: Range) {
    return union(rangeBoxes(this));
  };
  elementProto.getClientRects = function (this: Element) {
    return elementBoxes(this);
  };
  elementProto.getBoundingClientRect = function (this: Element) {
    // The page itself starts at the window's corner.
    return this === page ? box(0, 0, 1000, 1000) : union(elementBoxes(this));
  };
  document.elementFromPoint = (x: number, y: number) => {
    for (const span of Array.from(page.children)) {
      const b = union(elementBoxes(span));
      if (b.top < y && y < b.bottom && b.left <= x && x <= b.right) return span;
    }
    return page;
  };
  const restore = () => {
    rangeProto.getClientRects = saved.rangeRects;
    rangeProto.getBoundingClientRect = saved.rangeBox;
    elementProto.getClientRects = saved.elementRects;
    elementProto.getBoundingClientRect = saved.elementBox;
    document.elementFromPoint = saved.fromPoint;
  };
  return { page, restore };
}
