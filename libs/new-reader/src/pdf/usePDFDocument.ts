import { useEffect, useState } from 'react';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import type { ErrorType } from '@quillmere/data';
import { areaLogger } from '@quillmere/common';
import { getPDFDocument, takeEarlyOpening } from './getPDFDocument';
import type { PdfData } from './pdfSource';

const log = areaLogger('pdf');

/**
 * Opens the prepared document with the renderer whenever the data or the type changes. A
 * preparation error, a newer document and unmounting all destroy the running opening, and the
 * document that was open is destroyed when it is replaced.
 */
export function usePDFDocument({
  data,
  type,
  prepareError,
  onProgress,
}: {
  data: PdfData | null | undefined;
  type: string | undefined;
  prepareError: ErrorType | undefined;
  onProgress?: (percentage: number) => void;
}): { isLoading: boolean; error?: ErrorType; data?: PDFDocumentProxy } {
  const [state, setState] = useState<{ isLoading: boolean; error?: ErrorType; data?: PDFDocumentProxy }>({
    isLoading: false,
  });

  useEffect(() => {
    if (type !== 'PDF' || prepareError || data == null) return;
    let cancelled = false;
    let opened: PDFDocumentProxy | undefined;
    let destroyTask: (() => void) | undefined;
    setState({ isLoading: true });
    void (takeEarlyOpening(data) ?? getPDFDocument({ data, onProgress })).then(({ loadingTask, promise }) => {
      destroyTask = () => void loadingTask?.destroy();
      if (cancelled) return destroyTask();
      promise.then(
        (document) => {
          opened = document;
          if (cancelled) return void document.destroy();
          setState({ isLoading: false, data: document });
        },
        (error: ErrorType) => {
          if (cancelled) return;
          log.error('Could not open the document', error.error);
          setState({ isLoading: false, error });
        },
      );
    });
    return () => {
      cancelled = true;
      if (opened) void opened.destroy();
      else destroyTask?.();
    };
    // onProgress is a report channel; a new function must not reopen the document.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- onProgress is a report channel; a new function must not reopen the document
  }, [data, type, prepareError]);

  if (type !== 'PDF' || prepareError) return { isLoading: false };
  return state;
}
