/** The reader's dialogs, each driven by its flag in the application slice. */
export function ModalManager() {
  return null;
}
