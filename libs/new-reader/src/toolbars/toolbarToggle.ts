import { KEEPS_SELECTION_ATTRIBUTE } from '../core/constants';

/** The element whose clicks show and hide the toolbars: the reader's document area. */
export const CLICKAWAY_LISTENER_ID = 'clickaway-listener';

/** Presses on these do their own thing and never show or hide the toolbars. */
const CONTROLS = [
  'button',
  'a',
  'input',
  'textarea',
  'select',
  'label',
  `[${KEEPS_SELECTION_ATTRIBUTE}]`,
  '[contenteditable]:not([contenteditable="false"])',
  ...['button', 'link', 'checkbox', 'switch', 'tab', 'menuitem', 'menuitemradio', 'option', 'slider'].map((role) => `[role="${role}"]`),
].join(', ');

/** The document area a click landed in, unless it landed on a control or outside the area. */
export function toggleArea(target: EventTarget | null): Element | undefined {
  if (!(target instanceof Element)) return undefined;
  const area = target.closest(`#${CLICKAWAY_LISTENER_ID}`);
  if (!area) return undefined;
  const control = target.closest(CONTROLS);
  if (control && area.contains(control)) return undefined;
  return area;
}

/**
 * What is selected, as one comparable key: the selected annotation's id, else the selected text,
 * else nothing. A click after which this key changed made or ended a selection.
 */
export function selectionKey(selectedAnnotationId: string | undefined, selectedText: string | undefined): string {
  if (selectedAnnotationId) return `annotation:${selectedAnnotationId}`;
  const text = selectedText?.trim();
  return text ? `text:${text}` : '';
}
