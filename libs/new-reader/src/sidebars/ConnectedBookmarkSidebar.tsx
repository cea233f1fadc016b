/** The bookmarks sidebar on the application store. */
export function ConnectedBookmarkSidebar() {
  return null;
}
