import { useEffect, useRef } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useReaderBindings } from '../core/readerBindings';
import { hasModule } from './modules';
import { useReaderView } from './ReaderViewProvider';
import { useColumnReadAloudImpl } from './readAloud/ColumnReadAloud';
import { ReadAloudProvider } from './screen/readAloudSeam';
import { ReaderView } from './screen/ReaderView';
import { useEpubDocument } from '../epub/EpubDocumentContext';
import { epubLanguage } from './language/bookLanguage';
import { useEpubReaderSource } from './source/useEpubReaderSource';
import { usePdfReaderSource } from './source/usePdfReaderSource';

/**
 * Reader view in the reader, for users with the "Immersive" module. Whichever way it closes
 * (its own button, "Show the page", the top bar), the reader's place moves to the page it had
 * reached and the page viewer is asked to show it.
 */
export function ConnectedReaderView() {
  const view = useReaderView();
  const bindings = useReaderBindings();
  const { type } = useDocumentWithExtras();
  const pdfSource = usePdfReaderSource();
  const epubSource = useEpubReaderSource();
  const epub = useEpubDocument();
  const source = type === 'PDF' ? pdfSource : type === 'EPUB' ? epubSource : undefined;
  const allowed = hasModule(bindings.userPermissions, 'Immersive');

  const last = useRef<{ page?: number; source?: typeof source }>({});
  const wasOpen = useRef(false);
  if (view.open) last.current = { page: view.page ?? last.current.page, source: source ?? last.current.source };
  const { requestNavigation } = bindings;
  useEffect(() => {
    if (view.open) {
      wasOpen.current = true;
      return;
    }
    if (!wasOpen.current) return;
    wasOpen.current = false;
    const { page, source: closed } = last.current;
    last.current = {};
    if (!closed || page === undefined) return;
    closed.follow(page);
    requestNavigation({ type: 'changeLocation', location: closed.locationOf(page) });
  }, [view.open, requestNavigation]);

  // Without the module there is no reader view, even when something asks for it.
  useEffect(() => {
    if (view.open && !allowed) view.setOpen(false);
  }, [view, allowed]);

  if (!view.open || !allowed) return null;
  return (
    <ReadAloudProvider useReadAloud={useColumnReadAloudImpl}>
      <ReaderView source={source} epubLang={type === 'EPUB' ? epubLanguage(epub?.book as never) : undefined} />
    </ReadAloudProvider>
  );
}
