/** The text of a thrown value: the value itself when it is text, else its message, else empty. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const { message } = error as { message: unknown };
    if (typeof message === 'string') return message;
  }
  return '';
}

/**
 * A text with the query and fragment cut from every web address in it, for log lines: signed
 * book and media addresses carry their tokens there.
 */
export function withoutUrlQueries(text: string): string {
  return text.replace(/(\b[a-z][a-z0-9+.-]*:\/\/[^\s?#()"'<>]*)[?#][^\s()"'<>]*/gi, '$1');
}
