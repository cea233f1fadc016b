// What a screen must hold to look finished, checked in the page itself. Both the shell's screen
// suite (through WebDriver) and the Chromium specs (through Playwright) run `screenFindings` in
// the page, so it is one self-contained function: it may use nothing from this module's scope.

/**
 * The interface's own families; the first one an element names must be one of these.
 * Kept in step with the theme's sans-serif family.
 */
export const BRAND_FAMILIES = ['Montserrat', 'Lato'];

/**
 * Parts that scroll by design, whose content may lie beyond their edges: a cloud's shelf, the
 * PDF's pages, the bookmark list, the lists and texts of the assessment dialogs below their fixed
 * headings, reader view's list of languages, and the bodies of dialogs and sheets marked as
 * scrolling (`data-qm-scroll-body`), whose boxes still have to fit.
 */
export const SCREEN_SCROLLERS = [
  '[id$="-inner-container"]',
  '[data-testid="pdf-scroll"]',
  '[data-testid="bookmarks-list"]',
  '[data-testid="attempts-list"]',
  '[data-testid="assessment-html"]',
  '[role="listbox"][aria-label="Languages"]',
  '[data-qm-scroll-body]',
];

/** The parts of the program's screens that must lie inside the window, by what they are. */
export const AREAS = {
  topBar: { selector: '.top-toolbar', axis: 'both' },
  bottomBar: { selector: '.bottom-toolbar', axis: 'both' },
  searchBar: { selector: '[role="search"]', axis: 'both' },
  dialog: { selector: '[role="dialog"], [role="alertdialog"]', axis: 'both' },
  popover: { selector: '[data-radix-popper-content-wrapper]', axis: 'both' },
  sheet: { selector: '[data-qm-sidebar]', axis: 'both' },
  signIn: { selector: '.qm-auth-screen', axis: 'both' },
  homeBar: { selector: '[data-qm-home-bar]', axis: 'both' },
  libraryResults: { selector: '[aria-label="Cloud and content search results"]', axis: 'both' },
  // The home page scrolls downwards, so its cards need only fit across.
  cloudCards: { selector: '[data-testid="cloud-card"]', axis: 'x' },
  readerViewTools: { selector: '[aria-label="Immersive Reader tools"]', axis: 'both' },
  readAloudBar: { selector: '[data-read-aloud-bar]', axis: 'both' },
};

/**
 * Text that is the book's own, set in the book's fonts; in reader view, the text of the column
 * (the book's or the reader's own) set in the face the reader chose, and the choices of face,
 * each shown in itself.
 */
export const BOOK_TEXT = ['.qm-pdf-grid', '.textLayer', '.annotationLayer', '.qm-rv-article [data-block]', '.qm-rv-article textarea', '[data-font-sample]'];

/**
 * Runs in the page and answers a list of findings, each a sentence; an empty list passes.
 * `options`:
 * - `areas`: the parts of the screen whose every element must lie inside the window, each
 *   {selector, axis} with axis "both" (bars, dialogs, sheets, pop-overs) or "x" (a page that
 *   scrolls downwards); at least one element must match each selector unless `optional` is set.
 * - `scrollers`: selectors of elements that are meant to scroll sideways (a shelf, the pages).
 * - `skipText`: selectors of parts whose text is the book's, not the interface's (the pages).
 * - `families`: the interface's families.
 */
export function screenFindings(options) {
  const findings = [];
  const { areas = [], scrollers = [], skipText = [], families = [] } = options;
  const width = window.innerWidth;
  const height = window.innerHeight;
  const slack = 0.5;
  const describe = (element) => {
    const label = element.getAttribute('aria-label') || element.getAttribute('title') || element.textContent?.trim().slice(0, 40) || '';
    const classes = typeof element.className === 'string' ? element.className.split(/\s+/).filter((c) => c && !c.startsWith('qm-')) : [];
    return `<${element.tagName.toLowerCase()}${classes.length ? '.' + classes.slice(0, 2).join('.') : ''}>${label ? ` "${label}"` : ''}`;
  };
  const shown = (element) => {
    const box = element.getBoundingClientRect();
    if (box.width < 1 || box.height < 1) return false;
    const style = getComputedStyle(element);
    return style.visibility !== 'hidden' && style.display !== 'contents' && Number(style.opacity) > 0.05;
  };
  const inScroller = (element) => scrollers.some((selector) => element.parentElement?.closest(selector));
  // A list longer than its box scrolls downwards: its rows above or below the box are scrolled
  // out of view, not cut off, while the box itself must still fit.
  const scrollsDown = (element) => /(auto|scroll)/.test(getComputedStyle(element).overflowY) && element.scrollHeight > element.clientHeight + 1;
  const scrolledAway = (element, container) => {
    const box = element.getBoundingClientRect();
    for (let parent = element.parentElement; parent && container.contains(parent); parent = parent.parentElement) {
      if (!scrollsDown(parent)) continue;
      const clip = parent.getBoundingClientRect();
      if (box.top < clip.top - slack || box.bottom > clip.bottom + slack) return true;
    }
    return false;
  };

  // Sideways scrolling of the page itself, or of any box not meant to scroll sideways.
  const boxes = [document.documentElement, document.body, ...document.querySelectorAll('*')];
  for (const element of boxes) {
    if (!(element instanceof HTMLElement) && element !== document.documentElement) continue;
    if (scrollers.some((selector) => element.matches(selector)) || inScroller(element)) continue;
    const style = getComputedStyle(element);
    const scrolls = element === document.documentElement || element === document.body || /(auto|scroll)/.test(style.overflowX);
    if (scrolls && element.scrollWidth > element.clientWidth + 1 && element.clientWidth > 0) {
      findings.push(`${describe(element)} scrolls sideways: ${element.scrollWidth} px of content in ${element.clientWidth} px`);
    }
  }

  // Controls, and text boxes that stand on their own, inside an area.
  const controlSelector =
    'button, a[href], input, select, textarea, [role="slider"], [role="combobox"], [role="checkbox"], [role="menuitem"], [role="menuitemcheckbox"], [role="tab"], [role="option"], h1, h2, h3, h4, h5, h6, p, label, [data-testid="page-count"], [data-testid="search-match-status"]';

  for (const { selector, axis = 'both', optional = false } of areas) {
    const containers = [...document.querySelectorAll(selector)].filter(shown);
    if (containers.length === 0) {
      if (!optional) findings.push(`nothing on the screen matches ${selector}`);
      continue;
    }
    for (const container of containers) {
      const elements = [container, ...container.querySelectorAll('*')].filter((e) => shown(e) && !inScroller(e));
      for (const element of elements) {
        const box = element.getBoundingClientRect();
        const outX = box.left < -slack || box.right > width + slack;
        const outY = axis === 'both' && (box.top < -slack || box.bottom > height + slack) && !scrolledAway(element, container);
        if (outX || outY) {
          findings.push(
            `${describe(element)} in ${selector} lies outside the ${width}×${height} window (${Math.round(box.left)},${Math.round(box.top)} to ${Math.round(box.right)},${Math.round(box.bottom)})`,
          );
        }
      }
      const controls = elements.filter((e) => e.matches(controlSelector) && !scrolledAway(e, container));
      // A heading or a line of text takes the room of its words, not the width of its block.
      const textBlock = 'h1, h2, h3, h4, h5, h6, p, label';
      const boxOf = (element) => {
        if (!element.matches(textBlock)) return element.getBoundingClientRect();
        const range = document.createRange();
        range.selectNodeContents(element);
        return range.getBoundingClientRect();
      };
      // A control cut off by a box of the area that clips what overflows it.
      for (const control of controls) {
        const box = control.getBoundingClientRect();
        for (let parent = control.parentElement; parent && container.contains(parent); parent = parent.parentElement) {
          const style = getComputedStyle(parent);
          if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
          const clip = parent.getBoundingClientRect();
          if (box.left < clip.left - slack || box.right > clip.right + slack || box.top < clip.top - slack || box.bottom > clip.bottom + slack) {
            findings.push(`${describe(control)} in ${selector} is cut off by ${describe(parent)}`);
            break;
          }
        }
      }
      // Two controls on top of each other (one inside the other is fine).
      for (let i = 0; i < controls.length; i += 1) {
        for (let j = i + 1; j < controls.length; j += 1) {
          const [a, b] = [controls[i], controls[j]];
          if (a.contains(b) || b.contains(a)) continue;
          const p = boxOf(a);
          const q = boxOf(b);
          const overlapX = Math.min(p.right, q.right) - Math.max(p.left, q.left);
          const overlapY = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
          if (overlapX > 1 && overlapY > 1) findings.push(`${describe(a)} and ${describe(b)} in ${selector} overlap`);
        }
      }
    }
  }

  // The interface's text is set in its own fonts, and those fonts have loaded.
  if (families.length > 0) {
    if (document.fonts.status !== 'loaded') findings.push(`the page's fonts are still ${document.fonts.status}`);
    const loaded = new Set([...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/["']/g, '')));
    if (!loaded.has(families[0])) findings.push(`no face of ${families[0]} has loaded (loaded: ${[...loaded].join(', ') || 'none'})`);
    const firstFamily = (element) => getComputedStyle(element).fontFamily.split(',')[0].trim().replace(/["']/g, '');
    const wrong = new Map();
    for (const element of document.querySelectorAll('body *')) {
      if (!(element instanceof HTMLElement) || !shown(element)) continue;
      if (skipText.some((selector) => element.closest(selector))) continue;
      const ownText = [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim() !== '');
      const field = element.matches('input:not([type="range"]):not([type="checkbox"]):not([type="radio"]), textarea, select, button');
      if (!ownText && !field) continue;
      const family = firstFamily(element);
      if (!families.includes(family) && !wrong.has(family)) wrong.set(family, describe(element));
    }
    for (const [family, example] of wrong) findings.push(`text is set in ${family}, not the interface's fonts, for example ${example}`);
  }
  return findings;
}
