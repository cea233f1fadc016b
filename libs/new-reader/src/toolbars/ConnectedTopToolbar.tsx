/** The reader's top toolbar on the application store. */
export function ConnectedTopToolbar() {
  return null;
}
