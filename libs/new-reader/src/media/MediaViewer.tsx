import { useObjectUrl } from '@quillmere/fetch-wrapper';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { useReaderBindings } from '../core/readerBindings';

export const MEDIA_LOAD_ERROR = 'An error occured loading this content.';

/**
 * Plays an audio or video book. Bytes are played through an object URL, since media elements of
 * the shell's web view cannot load the app's own schemes.
 */
export function MediaViewer({ data, onGoBack: _onGoBack }: { data?: ArrayBuffer | Uint8Array | string; onGoBack?: () => void }) {
  const context = useDocumentWithExtras();
  const { addJob } = useReaderBindings();
  const src = useObjectUrl(data ?? context.data);
  return (
    <div className="qm-media-viewer" style={{ flex: 1, display: 'grid', placeItems: 'center' }}>
      {src && (
        <video
          src={src}
          controls
          disablePictureInPicture
          controlsList="nodownload"
          style={{ maxWidth: '100%', maxHeight: '100%' }}
          onError={() => addJob(MEDIA_LOAD_ERROR)}
        />
      )}
    </div>
  );
}
