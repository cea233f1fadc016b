/** The reader's bottom toolbar on the application store. */
export function ConnectedBottom() {
  return null;
}
