import { fileURLToPath } from 'node:url';
import { benchPagesConfig } from '../support/pages-vite-config.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/**
 * The reader opened straight into reader view, and a bare page that asks the renderer for the same
 * pages' text content. Styles are left out: the column's layout does not change the time to its text.
 */
export default benchPagesConfig({ reader: here('./reader/index.html'), pdfjs: here('./pdfjs/index.html') }, { chunkSizeWarningLimit: 8192, styles: false });
