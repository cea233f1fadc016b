/**
 * The classes that scope the kit's reset and base text (the brand's fonts and colours). The
 * application's root carries them once, and so does every pop-up mount point outside it.
 */
export const KIT_SCOPE_CLASSES = ['quillmere-ui', 'quillmere-ui-reset'] as const;

const POPUP_ROOT_SELECTOR = `body > div.${KIT_SCOPE_CLASSES.join('.')}[data-qm-popup-root]`;

/**
 * Pop-ups (dialogs, menus, tooltips, toasts) render outside the app's tree, so they would lose the
 * kit's scoped styles. They all go into one shared mount point that carries the kit's scope
 * classes: this returns it, creating it at the end of the page when it is missing.
 */
export function getPopupContainer(doc: Document = document): HTMLElement {
  const existing = doc.querySelector<HTMLElement>(POPUP_ROOT_SELECTOR);
  if (existing) return existing;
  const element = doc.createElement('div');
  element.classList.add(...KIT_SCOPE_CLASSES);
  element.setAttribute('data-qm-popup-root', '');
  doc.body.appendChild(element);
  return element;
}
