/** The table-of-contents sidebar on the application store. */
export function ConnectedTOCSidebar() {
  return null;
}
