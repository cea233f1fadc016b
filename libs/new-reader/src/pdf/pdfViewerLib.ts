// Imported after './pdfjs' so that the viewer components find the library on the global object.
import './pdfjs';
export * from 'pdfjs-dist/web/pdf_viewer.mjs';
