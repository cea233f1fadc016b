type PdfViewerLib = typeof import('./pdfViewerLib');

let loading: Promise<PdfViewerLib> | undefined;

/**
 * The renderer's viewer components, loaded on first use. They need a browser (canvas and
 * geometry classes) when they load, so importing the reader's package elsewhere, such as in a
 * test under Node, must not load them.
 */
export function loadPdfViewerLib(): Promise<PdfViewerLib> {
  loading ??= import('./pdfViewerLib');
  return loading;
}
