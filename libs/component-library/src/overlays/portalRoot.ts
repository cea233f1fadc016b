/** Returns the element with the given id, creating it at the end of the page when it is missing. */
export function ensureRootElement(id: string, className?: string): HTMLElement {
  let element = document.getElementById(id);
  if (!element) {
    element = document.createElement('div');
    element.id = id;
    document.body.appendChild(element);
  }
  if (className) element.classList.add(...className.split(/\s+/).filter(Boolean));
  return element;
}
