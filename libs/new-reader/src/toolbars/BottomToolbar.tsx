/** The bottom toolbar's content on the application store, without the rules that show it. */
export function ConnectedBottomToolbar() {
  return null;
}
