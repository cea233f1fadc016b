import { fileURLToPath } from 'node:url';
import { benchPagesConfig } from '../support/pages-vite-config.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The pen layer's end-to-end test page as it is, and one PDF page's item layer holding many drawings; with the app's styles. */
export default {
  ...benchPagesConfig({ pen: here('../../tests/e2e/pages/pen/index.html'), drawings: here('./drawings/index.html') }),
  css: { postcss: here('../../apps/reader-wrapper/postcss.config.js') },
};
