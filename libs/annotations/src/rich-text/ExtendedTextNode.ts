import {
  $isTextNode,
  TextNode,
  type DOMConversion,
  type DOMConversionMap,
  type DOMConversionOutput,
  type LexicalNode,
} from 'lexical';
import { formatStyle, mergeStyles } from '../inlineStyle';

/** The inline style properties that text keeps from imported HTML, in the order they are written. */
const KEPT_STYLE_PROPERTIES = ['background-color', 'color', 'font-family', 'font-weight', 'font-size', 'text-decoration'];

/** The kept style of an element, as "name: value" pairs joined by "; ". */
export function keptStyleOf(element: HTMLElement): string {
  return formatStyle(
    KEPT_STYLE_PROPERTIES.map((property) => [property, element.style.getPropertyValue(property)] as const).filter(
      ([, value]) => value !== '',
    ),
  );
}

/**
 * Wraps the plain text node's own conversion for `tag` so that the text inside also takes
 * the element's inline style; the formats (bold, italic…) still come from that conversion.
 */
function styledConversion(tag: string): (element: HTMLElement) => DOMConversion | null {
  return (element) => {
    const original = TextNode.importDOM?.()?.[tag]?.(element) ?? null;
    const style = keptStyleOf(element);
    if (!original) return null;
    return {
      priority: 1,
      conversion: (dom: HTMLElement): DOMConversionOutput | null => {
        const output = original.conversion(dom);
        if (!output || style === '') return output;
        const originalForChild = output.forChild;
        return {
          ...output,
          forChild: (child: LexicalNode, parent) => {
            const converted = originalForChild ? originalForChild(child, parent) : child;
            if ($isTextNode(converted)) converted.setStyle(mergeStyles(converted.getStyle(), style));
            return converted;
          },
        };
      },
    };
  };
}

const STYLED_TAGS = ['code', 'em', 'span', 'strong', 'sub', 'sup'] as const;

/**
 * Text that keeps its inline style (colour, size, font) through HTML import; the plain text
 * node already writes that style into the exported element.
 */
export class ExtendedTextNode extends TextNode {
  override $config() {
    return this.config('extended-text', {
      extends: TextNode,
      importDOM: Object.fromEntries(STYLED_TAGS.map((tag) => [tag, styledConversion(tag)])) as DOMConversionMap,
    });
  }

  // The plain text node counts only its own type as simple text, which would stop adjacent
  // runs of this type from merging.
  override isSimpleText(): boolean {
    return this.getLatest().__mode === 0;
  }
}
