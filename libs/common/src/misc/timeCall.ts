import { qmLogger } from '../logger/qmLogger';

/**
 * Wraps an asynchronous task so that each run logs, at debug level, when it
 * starts and how long it took.
 */
export function timeCall(name: string) {
  return <A extends unknown[], T>(task: (...args: A) => Promise<T>) =>
    async (...args: A): Promise<T> => {
      qmLogger.debug(`Timed Task: '${name}' starting.`);
      const started = performance.now();
      const result = await task(...args);
      qmLogger.debug(`Timed Task: '${name}' finished. Took ${Math.ceil(performance.now() - started)} ms`);
      return result;
    };
}
