// What the benchmarks that load the web packages' TypeScript into Node share.
import { register } from 'node:module';

/**
 * Makes the web packages loadable here. They import their pictures and style sheets as the
 * bundler would; in Node those become empty modules, which the code measured never touches. Some
 * of the modules they reach hold components, which tsx compiles with the classic JSX transform
 * (they are never drawn here, but they need `React` to load).
 */
export async function loadWebPackagesInNode() {
  const loader = `export async function load(url, context, next) {
  if (/\\.(svg|png|jpe?g|gif|webp|css|woff2?|ttf)(\\?.*)?$/.test(url)) return { format: 'module', source: 'export default "";', shortCircuit: true };
  return next(url, context);
}`;
  register(`data:text/javascript,${encodeURIComponent(loader)}`);
  globalThis.React = (await import('react')).default;
}

/** Every prefix of each word, in order: what a field asks for as the word is typed letter by letter. */
export const keystrokesOf = (words) => words.flatMap((word) => Array.from(word, (_, i) => word.slice(0, i + 1)));

/** Times `answer` for each keystroke, `rounds` times over: the median, the 95th centile and the worst, in ms. */
export function perKeystroke(answer, keystrokes, rounds) {
  const times = [];
  for (let round = 0; round < rounds; round++) {
    for (const query of keystrokes) {
      const start = process.hrtime.bigint();
      answer(query);
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { median: at(0.5), p95: at(0.95), max: times.at(-1) };
}
