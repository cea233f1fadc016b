import { KIT_SCOPE_CLASSES } from '@quillmere/ui';

/**
 * Returns the element with the given id, creating it at the end of the page when it is missing.
 * It lies outside the application's root, so it carries the kit's scope classes (its reset, fonts
 * and colours) and any further classes given.
 */
export function ensureRootElement(id: string, className?: string): HTMLElement {
  let element = document.getElementById(id);
  if (!element) {
    element = document.createElement('div');
    element.id = id;
    document.body.appendChild(element);
  }
  element.classList.add(...KIT_SCOPE_CLASSES, ...(className ?? '').split(/\s+/).filter(Boolean));
  return element;
}
