/**
 * The page-wide state that open modals share: while any is open the page carries "modal-open" and,
 * when the page itself scrolls, a right padding that stands in for the hidden scroll bar. Counting
 * the open modals lets one close without unlocking the page under another.
 */
export const MODAL_OPEN_CLASS = 'modal-open';
export const SCROLLBAR_PADDING = '17px';

let openCount = 0;

function pageScrolls(): boolean {
  return document.documentElement.scrollHeight > window.innerHeight;
}

export function acquireModalLock(): void {
  openCount += 1;
  if (openCount === 1) {
    document.body.classList.add(MODAL_OPEN_CLASS);
    if (pageScrolls()) document.body.style.paddingRight = SCROLLBAR_PADDING;
  }
}

export function releaseModalLock(): void {
  if (openCount === 0) return;
  openCount -= 1;
  if (openCount === 0) {
    document.body.classList.remove(MODAL_OPEN_CLASS);
    document.body.style.paddingRight = '';
  }
}
