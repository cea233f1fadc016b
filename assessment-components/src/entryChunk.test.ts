// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, type Rollup } from 'vite';
import { expect, it } from 'vitest';

/**
 * A page that imports the editors and the view is built as the application is built; the editor
 * framework must land in a chunk of its own that the page loads only when an editor is built.
 */
it('keeps the editor framework out of the entry chunk of a page that uses the editors', async () => {
  // Inside the workspace, so that the page resolves the package as the application does.
  const cache = fileURLToPath(new URL('../../node_modules/.cache', import.meta.url));
  mkdirSync(cache, { recursive: true });
  const root = mkdtempSync(join(cache, 'qm-entry-chunk-'));
  try {
    writeFileSync(
      join(root, 'entry.ts'),
      "import { RichTextEditor, BlankEditor, HtmlView, normalizeHtml } from '@quillmere/assessment-components';\n" +
        'console.log(RichTextEditor, BlankEditor, HtmlView, normalizeHtml);\n',
    );
    const output = (await build({
      configFile: false,
      root,
      logLevel: 'silent',
      build: { write: false, minify: false, rollupOptions: { input: join(root, 'entry.ts') } },
    })) as Rollup.RollupOutput;
    const chunks = output.output.filter((item): item is Rollup.OutputChunk => item.type === 'chunk');
    const entry = chunks.find((chunk) => chunk.isEntry)!;
    const framework = (chunk: Rollup.OutputChunk) => Object.keys(chunk.modules).filter((id) => /node_modules\/(lexical|@lexical)\//.test(id));
    expect(framework(entry)).toEqual([]);
    expect(entry.dynamicImports.length).toBeGreaterThan(0);
    expect(chunks.filter((chunk) => !chunk.isEntry).flatMap(framework).length).toBeGreaterThan(0);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}, 120_000);
