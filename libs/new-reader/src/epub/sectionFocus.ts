/**
 * Whether a newly shown section should take the keyboard's focus, so that the arrow keys go on
 * turning pages: only when the focus was in the book already (its earlier section's frame) or
 * nowhere. A reader typing in the search field or working the bars keeps their place there;
 * showing a match in another chapter must not take the next Enter away from the search.
 */
export function sectionTakesFocus(active: Element | null, book: Element | null, body: Element | null = active?.ownerDocument.body ?? null): boolean {
  if (active === null || active === body) return true;
  return book !== null && book.contains(active);
}
