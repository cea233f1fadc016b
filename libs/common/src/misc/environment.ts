/** Whether a window and document exist (false under Node and in workers). */
export const isBrowser: boolean = typeof window !== 'undefined' && typeof document !== 'undefined';

export function isFunction(value: unknown): value is (...args: never[]) => unknown {
  return typeof value === 'function';
}
