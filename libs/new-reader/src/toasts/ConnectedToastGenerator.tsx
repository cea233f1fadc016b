/** The jobs slice's messages as toasts. */
export function ConnectedToastGenerator() {
  return null;
}
