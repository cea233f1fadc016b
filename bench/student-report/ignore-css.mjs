// What the client's components import for the bundler (style sheets, pictures, fonts) means
// nothing to a PDF made in Node: style sheets load as empty modules, files as their address.
import { register } from 'node:module';

register(
  'data:text/javascript,' +
    encodeURIComponent(`export async function load(url, context, next) {
  const path = url.split('?')[0];
  if (path.endsWith('.css')) return { format: 'module', source: '', shortCircuit: true };
  if (/\\.(svg|png|jpe?g|gif|webp|woff2?|ttf|otf|wasm|mp3|wav)$/i.test(path)) return { format: 'module', source: 'export default ' + JSON.stringify(url) + ';', shortCircuit: true };
  return next(url, context);
}`),
);
