import { createContext, useContext } from 'react';
import type { ContentRecord } from './library';

/** What the item views need from the rest of the program: the user's content and tags, and an upload. */
export interface AnnotationsContextValue {
  mediaContent: readonly ContentRecord[];
  tagsContent: readonly unknown[];
  /** Uploads a file to the user's own content (not to a cloud) and answers the new record. */
  uploadMedia?: (file: File, title: string, signal: AbortSignal) => Promise<ContentRecord>;
}

export const AnnotationsContext = createContext<AnnotationsContextValue>({ mediaContent: [], tagsContent: [] });

export const useAnnotationsContext = (): AnnotationsContextValue => useContext(AnnotationsContext);
