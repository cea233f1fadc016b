import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import type { Plugin } from 'vite';

/**
 * The reader's TrueType and OpenType faces come from the system's font packages (see
 * scripts/apt-packages.txt); the app serves them under "/fonts/" during development and
 * carries them in its build.
 */
export const SYSTEM_FONT_FILES = [
  '/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf',
  '/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf',
  '/usr/share/fonts/opentype/opendyslexic/OpenDyslexic-Regular.otf',
];

const FONT_TYPES: Record<string, string> = { ttf: 'font/ttf', otf: 'font/otf' };

export function systemFonts(files: readonly string[] = SYSTEM_FONT_FILES): Plugin {
  const byName = new Map(files.map((file) => [basename(file), file]));
  return {
    name: 'quillmere-system-fonts',
    configureServer(server) {
      server.middlewares.use('/fonts', (req, res, next) => {
        const file = byName.get(decodeURIComponent((req.url ?? '').replace(/^\//, '').split('?')[0]));
        if (!file) return next();
        res.setHeader('Content-Type', FONT_TYPES[file.split('.').pop()!] ?? 'application/octet-stream');
        res.end(readFileSync(file));
      });
    },
    generateBundle() {
      for (const [name, file] of byName) this.emitFile({ type: 'asset', fileName: `fonts/${name}`, source: readFileSync(file) });
    },
  };
}
