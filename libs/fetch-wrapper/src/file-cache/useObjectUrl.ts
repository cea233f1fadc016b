import { useEffect, useState } from 'react';

export type MediaBytes = Blob | ArrayBuffer | ArrayBufferView;

export function isMediaBytes(value: unknown): value is MediaBytes {
  return value instanceof Blob || value instanceof ArrayBuffer || ArrayBuffer.isView(value);
}

/**
 * The URL to show for media data: a blob URL for bytes, revoked when the data changes or the
 * component goes away, or the text itself when the data is already a URL.
 */
export function useObjectUrl(data: MediaBytes | string | null | undefined, type?: string): string | undefined {
  const [url, setUrl] = useState<string>();
  useEffect(() => {
    if (data == null || typeof data === 'string') {
      setUrl(data ?? undefined);
      return undefined;
    }
    const blob = data instanceof Blob ? data : new Blob([data as BlobPart], type ? { type } : undefined);
    const made = URL.createObjectURL(blob);
    setUrl(made);
    return () => URL.revokeObjectURL(made);
  }, [data, type]);
  return url;
}

/**
 * The URL a media element shows for a source URL: the resolved one once it is known. A blob URL
 * that the resolution made belongs to the component and is revoked on change and at the end.
 */
export function useResolvedUrl(
  src: string | undefined,
  resolve: ((src: string) => Promise<string>) | undefined,
  initial: (src: string) => string | undefined,
): { url: string | undefined; failed: boolean } {
  const [state, setState] = useState<{ src?: string; url?: string; failed: boolean }>(() => ({
    src,
    url: src && (resolve ? initial(src) : src),
    failed: false,
  }));
  useEffect(() => {
    if (!src || !resolve) {
      setState({ src, url: src, failed: false });
      return undefined;
    }
    const ready = initial(src);
    if (ready) {
      setState({ src, url: ready, failed: false });
      return undefined;
    }
    let live = true;
    let made: string | undefined;
    setState({ src, url: undefined, failed: false });
    resolve(src).then(
      (url) => {
        if (url.startsWith('blob:')) made = url;
        if (live) setState({ src, url, failed: false });
        else if (made) URL.revokeObjectURL(made);
      },
      () => {
        if (live) setState({ src, url: src, failed: true });
      },
    );
    return () => {
      live = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [src, resolve, initial]);
  // Until the effect has run for a new source, the old source's answer must not show.
  return state.src === src ? { url: state.url, failed: state.failed } : { url: undefined, failed: false };
}
