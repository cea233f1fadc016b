/**
 * Presses on these never close a sheet: other sheets, dialogs and the pop-ups that open from a
 * sheet or above it (menus, list boxes, popovers, which the kit renders outside the sheet's own
 * tree), and the guided tour's cards and cut-outs.
 */
export const OUTSIDE_PRESS_IGNORED = [
  '[data-qm-sidebar]',
  '[role="dialog"]',
  '[role="alertdialog"]',
  '[role="menu"]',
  '[role="listbox"]',
  '[data-radix-popper-content-wrapper]',
  '[data-tour-ui]',
].join(', ');

/** Whether a press on this target lies outside every sheet, dialog, menu, list box, popover and tour element. */
export function isOutsidePress(target: EventTarget | null): boolean {
  // A text node or a target that has left the page cannot be placed; it closes nothing.
  if (!(target instanceof Element) || !target.isConnected) return false;
  return target.closest(OUTSIDE_PRESS_IGNORED) === null;
}

/**
 * Calls `onOutside` for every pointer press outside the ignored elements. It starts listening only
 * once the event being handled now has finished: a sheet opened from a press must not be closed by
 * that same press as it reaches the document. Answers the function that stops it.
 */
export function watchOutsidePress(doc: Document, onOutside: () => void): () => void {
  const view = doc.defaultView ?? window;
  const onPointerDown = (event: Event) => {
    if (isOutsidePress(event.target)) onOutside();
  };
  let listening = false;
  // A task of its own runs after the whole dispatch of the current event.
  const arm = view.setTimeout(() => {
    listening = true;
    // Capture, so that a control that stops the press's propagation still closes the sheet.
    doc.addEventListener('pointerdown', onPointerDown, true);
  }, 0);
  return () => {
    view.clearTimeout(arm);
    if (listening) doc.removeEventListener('pointerdown', onPointerDown, true);
  };
}
