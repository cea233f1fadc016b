import { fileURLToPath } from 'node:url';
import { benchPagesConfig } from '../support/pages-vite-config.ts';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The reader's EPUB viewer on its own, and a bare page with the renderer's default rendition. */
export default benchPagesConfig({ reader: here('./reader/index.html'), epubjs: here('./epubjs/index.html') });
