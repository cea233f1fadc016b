import type { PDFDocumentProxy } from 'pdfjs-dist';
import type { PageLabel } from '@quillmere/data';

/** The document's page labels, or each page's number when it has none or they cannot be read. */
export async function makePageLabels(document: Pick<PDFDocumentProxy, 'numPages' | 'getPageLabels'>): Promise<PageLabel[]> {
  const labels = await document.getPageLabels().catch(() => null);
  return Array.from({ length: document.numPages }, (_, i) => ({
    value: String(i + 1),
    label: labels?.[i] || String(i + 1),
  }));
}
