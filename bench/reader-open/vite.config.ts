import { fileURLToPath } from 'node:url';
import { benchPagesConfig } from '../support/pages-vite-config.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The reader's PDF viewer (the end-to-end test page, as it is) and a bare page with the renderer's own viewer. */
export default benchPagesConfig({ reader: here('../../tests/e2e/pages/pdf/index.html'), pdfjs: here('./pdfjs/index.html') });
