import { useObjectUrl } from '@quillmere/fetch-wrapper';

export function ImageViewer({ url }: { url: ArrayBuffer | Uint8Array | string | null | undefined }) {
  const src = useObjectUrl(url);
  return (
    <div className="qm-image-viewer" style={{ flex: 1, display: 'grid', placeItems: 'center', overflow: 'auto' }}>
      {src && <img src={src} alt="" style={{ maxWidth: '100%', maxHeight: '100%', objectFit: 'contain' }} />}
    </div>
  );
}
