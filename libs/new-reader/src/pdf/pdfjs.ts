import * as pdfjsLib from 'pdfjs-dist';
// The worker is its own file of the build, so the app scheme serves it as a script of the
// program's own origin; it is never built from a string or a blob.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { installStreamIteration } from './streamIteration';

// The renderer reads text with `for await` over streams, which the program's web view lacks.
installStreamIteration();

pdfjsLib.GlobalWorkerOptions.workerSrc = workerUrl;
// The renderer's viewer components look the library up on the global object.
(globalThis as unknown as { pdfjsLib: typeof pdfjsLib }).pdfjsLib = pdfjsLib;

export { pdfjsLib };
