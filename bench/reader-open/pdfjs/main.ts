import { pdfjsLib } from './pdfjs';
import { EventBus, PDFLinkService, PDFViewer } from 'pdfjs-dist/web/pdf_viewer.mjs';
import 'pdfjs-dist/web/pdf_viewer.css';

// The renderer's own viewer with nothing around it, opened like the reader opens a book: by URL
// (range requests), with script evaluation off, at the page given by p.
const query = new URLSearchParams(window.location.search);
const src = query.get('src') ?? '';
const target = Number(query.get('p') ?? '1');

declare global {
  interface Window {
    __pdfjsPage: { renderedAt?: number; error?: string };
  }
}
window.__pdfjsPage = {};

const container = document.getElementById('viewerContainer') as HTMLDivElement;
const eventBus = new EventBus();
const linkService = new PDFLinkService({ eventBus });
const viewer = new PDFViewer({ container, eventBus, linkService });
linkService.setViewer(viewer);

eventBus.on('pagesinit', () => {
  // The reader fits the most common page into its view; the nearest of this viewer's scales.
  viewer.currentScaleValue = 'page-fit';
  viewer.currentPageNumber = target;
});
eventBus.on('pagerendered', ({ pageNumber, timestamp }: { pageNumber: number; timestamp: number }) => {
  if (pageNumber === target) window.__pdfjsPage.renderedAt ??= timestamp;
});

pdfjsLib.getDocument({ url: src, isEvalSupported: false }).promise.then(
  (document) => {
    viewer.setDocument(document);
    linkService.setDocument(document);
  },
  (error: unknown) => {
    window.__pdfjsPage.error = String(error);
  },
);
