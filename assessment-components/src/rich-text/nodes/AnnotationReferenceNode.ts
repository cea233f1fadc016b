import {
  $applyNodeReplacement,
  DecoratorNode,
  type DOMConversionMap,
  type DOMConversionOutput,
  type DOMExportOutput,
  type LexicalNode,
  type NodeKey,
  type SerializedLexicalNode,
  type Spread,
} from 'lexical';

export const ANNOTATION_REFERENCE_CLASS = 'annotation-ref';

const SUPERSCRIPT_DIGITS = ['⁰', '¹', '²', '³', '⁴', '⁵', '⁶', '⁷', '⁸', '⁹'];

export type SerializedAnnotationReferenceNode = Spread<
  { annotationId: string; markerNumber: number },
  SerializedLexicalNode
>;

/** Writes the reference's number into `element`: a superscript digit below 10, else a "sup". */
function writeNumber(element: HTMLElement, markerNumber: number): void {
  element.replaceChildren();
  if (markerNumber >= 0 && markerNumber < 10) {
    element.textContent = SUPERSCRIPT_DIGITS[markerNumber];
  } else {
    const sup = element.ownerDocument.createElement('sup');
    sup.textContent = String(markerNumber);
    element.append(sup);
  }
}

function referenceElement(document: Document, annotationId: string, markerNumber: number): HTMLElement {
  const span = document.createElement('span');
  span.className = ANNOTATION_REFERENCE_CLASS;
  span.setAttribute('data-annotation-id', annotationId);
  span.setAttribute('data-annotation-number', String(markerNumber));
  writeNumber(span, markerNumber);
  return span;
}

/** The marker number a stored reference carries; older notes wrote it under another name. */
function markerNumberOf(element: HTMLElement): number {
  const raw = element.getAttribute('data-annotation-number') ?? element.getAttribute('data-marker-number');
  const parsed = raw === null ? NaN : Number.parseInt(raw, 10);
  return Number.isFinite(parsed) ? parsed : 1;
}

function convertReference(element: HTMLElement): DOMConversionOutput | null {
  const annotationId = element.getAttribute('data-annotation-id');
  if (!annotationId) return null;
  return { node: $createAnnotationReferenceNode(annotationId, markerNumberOf(element)) };
}

/** An inline reference from a marker's notes to one of the marks on the answer. */
export class AnnotationReferenceNode extends DecoratorNode<null> {
  /** @internal */
  __annotationId: string;
  /** @internal */
  __markerNumber: number;

  override $config() {
    return this.config('annotation-reference', {
      extends: DecoratorNode,
      importDOM: {
        span: (element: HTMLElement) =>
          element.classList.contains(ANNOTATION_REFERENCE_CLASS) && element.hasAttribute('data-annotation-id')
            ? { conversion: convertReference, priority: 2 }
            : null,
      } satisfies DOMConversionMap,
    });
  }

  constructor(annotationId: string = '', markerNumber: number = 1, key?: NodeKey) {
    super(key);
    this.__annotationId = annotationId;
    this.__markerNumber = markerNumber;
  }

  override afterCloneFrom(prevNode: this): void {
    super.afterCloneFrom(prevNode);
    this.__annotationId = prevNode.__annotationId;
    this.__markerNumber = prevNode.__markerNumber;
  }

  override exportJSON(): SerializedAnnotationReferenceNode {
    return { ...super.exportJSON(), annotationId: this.getAnnotationId(), markerNumber: this.getMarkerNumber() };
  }

  override updateFromJSON(serialized: Parameters<DecoratorNode<null>['updateFromJSON']>[0]): this {
    const node = super.updateFromJSON(serialized).getWritable();
    const { annotationId, markerNumber } = serialized as Partial<SerializedAnnotationReferenceNode>;
    node.__annotationId = typeof annotationId === 'string' ? annotationId : '';
    node.__markerNumber = typeof markerNumber === 'number' && Number.isFinite(markerNumber) ? markerNumber : 1;
    return node;
  }

  getAnnotationId(): string {
    return this.getLatest().__annotationId;
  }

  getMarkerNumber(): number {
    return this.getLatest().__markerNumber;
  }

  override isInline(): true {
    return true;
  }

  override isKeyboardSelectable(): boolean {
    return false;
  }

  override getTextContent(): string {
    return String(this.getMarkerNumber());
  }

  override createDOM(): HTMLElement {
    const span = referenceElement(document, this.__annotationId, this.__markerNumber);
    span.contentEditable = 'false';
    span.classList.add('qm-cursor-pointer', 'qm-text-primary');
    return span;
  }

  override updateDOM(prevNode: this, dom: HTMLElement): boolean {
    if (prevNode.__annotationId !== this.__annotationId) dom.setAttribute('data-annotation-id', this.__annotationId);
    if (prevNode.__markerNumber !== this.__markerNumber) {
      dom.setAttribute('data-annotation-number', String(this.__markerNumber));
      writeNumber(dom, this.__markerNumber);
    }
    return false;
  }

  override exportDOM(): DOMExportOutput {
    return { element: referenceElement(document, this.getAnnotationId(), this.getMarkerNumber()) };
  }

  override decorate(): null {
    return null;
  }
}

export function $createAnnotationReferenceNode(annotationId: string, markerNumber: number): AnnotationReferenceNode {
  return $applyNodeReplacement(new AnnotationReferenceNode(annotationId, markerNumber));
}

export function $isAnnotationReferenceNode(node: LexicalNode | null | undefined): node is AnnotationReferenceNode {
  return node instanceof AnnotationReferenceNode;
}
