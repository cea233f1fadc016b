import { errorMessages, type ErrorType } from '@quillmere/data';

export type ReaderScreen =
  | { kind: 'error'; message: string }
  | { kind: 'PDF' | 'EPUB' | 'PLAYER' | 'IMAGE' }
  | { kind: 'loading' };

export const CANNOT_LOAD = 'Cannot load this content.';
export const SOMETHING_WENT_WRONG = 'Something went wrong';

export function errorMessage(error: ErrorType | { type?: string } | undefined): string {
  const type = error?.type as keyof typeof errorMessages | undefined;
  return (type && errorMessages[type]) || SOMETHING_WENT_WRONG;
}

/** Which screen the document viewer shows; the first match wins. */
export function chooseScreen(state: {
  prepareError?: ErrorType;
  error?: ErrorType;
  loading: boolean;
  type?: string;
}): ReaderScreen {
  const failure = state.prepareError ?? state.error;
  if (failure) return { kind: 'error', message: errorMessage(failure) };
  if (!state.loading && state.type) {
    switch (state.type) {
      case 'PDF':
      case 'EPUB':
      case 'PLAYER':
      case 'IMAGE':
        return { kind: state.type };
      default:
        return { kind: 'error', message: CANNOT_LOAD };
    }
  }
  return { kind: 'loading' };
}
