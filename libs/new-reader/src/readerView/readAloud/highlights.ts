/** The spoken word's and its sentence's highlights. */
export const WORD_HIGHLIGHT = 'qm-read-word';
export const SENTENCE_HIGHLIGHT = 'qm-read-sentence';

type Registry = Map<string, unknown>;
type HighlightConstructor = new (...ranges: Range[]) => unknown;

const registry = (): Registry | undefined => (globalThis as { CSS?: { highlights?: Registry } }).CSS?.highlights;
const HighlightOf = (): HighlightConstructor | undefined => (globalThis as { Highlight?: HighlightConstructor }).Highlight;

/** Whether the platform draws highlight ranges; without them the word's rectangles are drawn. */
export const hasHighlights = () => registry() !== undefined && HighlightOf() !== undefined;

export function setHighlight(name: string, range: Range | undefined): void {
  const held = registry();
  const Highlight = HighlightOf();
  if (!held || !Highlight) return;
  if (range) held.set(name, new Highlight(range));
  else held.delete(name);
}
