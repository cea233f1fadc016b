import { authSelectors, cloudsSelectors, readerSelectors, useAppSelector } from '@quillmere/state';
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

export interface NoteThread {
  pageNumber: number;
  /** The thread shown expanded, if any. */
  annotationId?: string;
}

export interface NotesValue {
  /** The user is an admin (a teacher) of the cloud the book was opened from. */
  isTrainer: boolean;
  bookId: string | undefined;
  cloudId: string | undefined;
  userId: string | undefined;
  /** The page whose thread strip is open. */
  thread: NoteThread | undefined;
  openThread(pageNumber: number, annotationId?: string): void;
  closeThread(): void;
}

const NotesContext = createContext<NotesValue | null>(null);

/** The notes of the open book: who teaches its cloud, and which page's thread strip is open. */
export function NotesProvider({ children }: { children: ReactNode }) {
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  const { bookId, cloudId } = useAppSelector(readerSelectors.getReaderData);
  const userId = useAppSelector((state) => authSelectors.getUser(state).id) || undefined;
  const [thread, setThread] = useState<NoteThread>();
  const isTrainer = !!userId && !!cloudId && (clouds[cloudId]?.admins ?? []).includes(userId);
  const openThread = useCallback((pageNumber: number, annotationId?: string) => setThread({ pageNumber, annotationId }), []);
  const closeThread = useCallback(() => setThread(undefined), []);
  const value = useMemo<NotesValue>(
    () => ({ isTrainer, bookId: bookId || undefined, cloudId: cloudId || undefined, userId, thread, openThread, closeThread }),
    [isTrainer, bookId, cloudId, userId, thread, openThread, closeThread],
  );
  return <NotesContext.Provider value={value}>{children}</NotesContext.Provider>;
}

export function useNotes(): NotesValue {
  const value = useContext(NotesContext);
  if (!value) throw new Error('useNotes is used outside NotesProvider.');
  return value;
}

/** The notes of the open book, or none in a reader built without them. */
export function useOptionalNotes(): NotesValue | null {
  return useContext(NotesContext);
}
