import { useEffect, useState } from 'react';

/** A URL for the document data: the URL itself, or an object URL for bytes, revoked when replaced. */
export function useObjectUrl(data: ArrayBuffer | Uint8Array | string | null | undefined, type?: string): string | undefined {
  const [url, setUrl] = useState<string>();
  useEffect(() => {
    if (data == null) return setUrl(undefined);
    if (typeof data === 'string') return setUrl(data);
    const objectUrl = URL.createObjectURL(new Blob([data as BlobPart], type ? { type } : undefined));
    setUrl(objectUrl);
    return () => URL.revokeObjectURL(objectUrl);
  }, [data, type]);
  return url;
}
