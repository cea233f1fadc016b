import { NewReader, ReaderBindingsProvider, type NewReaderProps, type ReaderDocumentData } from '@quillmere/new-reader';
import { useStoreReaderBindings } from './useStoreReaderBindings';

/** The reader core, reading and writing the application store. */
export function StoreReader({ documentData, ...props }: NewReaderProps) {
  const bindings = useStoreReaderBindings();
  return (
    <ReaderBindingsProvider value={bindings}>
      {/* The page's error types are the preparation's three, all of which the reader has messages for. */}
      <NewReader documentData={documentData as ReaderDocumentData} {...props} />
    </ReaderBindingsProvider>
  );
}
