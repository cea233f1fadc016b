export interface DownloadStart {
  id: string;
  url: string;
  filename: string;
}

/** The web view's request options plus the fetch wrapper's own. */
export interface FetchOptions extends Omit<RequestInit, 'headers' | 'body'> {
  headers?: HeadersInit | Record<string, string>;
  /** A plain object or list is sent as its JSON text. */
  body?: BodyInit | Record<string, unknown> | unknown[] | null;
  /** False sends the request with the web view's fetch even inside the shell. */
  useVessa?: boolean;
  /** Download progress of a file, in percent. */
  onProgress?: (percentage: number) => void;
  onDownloadStart?: (start: DownloadStart) => void;
}
