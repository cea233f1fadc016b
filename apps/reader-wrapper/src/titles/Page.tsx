import { LoadingIcon } from '@quillmere/component-library';
import { createContext, Suspense, useContext, useEffect, useLayoutEffect, useMemo, useRef, type ReactNode } from 'react';
import { windowTitle } from './windowTitle';

export interface PageContextValue {
  /** The subtitles as last set. */
  readonly subtitles: readonly string[];
  /** Replaces the subtitles and rewrites the window title at once, without a new render. */
  setPageSubtitles: (...subtitles: string[]) => void;
}

const PageContext = createContext<PageContextValue | null>(null);

/** Wraps a page in a full-size container and keeps the window title: the page's title and its subtitles. */
export function Page({ title, children }: { title: string; children?: ReactNode }) {
  const subtitles = useRef<readonly string[]>([]);
  const currentTitle = useRef(title);
  currentTitle.current = title;

  const value = useMemo<PageContextValue>(
    () => ({
      get subtitles() {
        return subtitles.current;
      },
      setPageSubtitles: (...next: string[]) => {
        subtitles.current = next;
        document.title = windowTitle(currentTitle.current, next);
      },
    }),
    [],
  );

  useLayoutEffect(() => {
    document.title = windowTitle(title, subtitles.current);
  }, [title]);

  return (
    <PageContext.Provider value={value}>
      <div className="qm-page qm-h-full qm-w-full">{children}</div>
    </PageContext.Provider>
  );
}

/**
 * The surrounding page's subtitles. When the component that asked unmounts, the subtitles are
 * cleared, so a title never names something that is no longer on screen.
 */
export function usePageContext(): PageContextValue {
  const value = useContext(PageContext);
  if (!value) throw new Error('usePageContext must be used within a Page component');
  useEffect(() => () => value.setPageSubtitles(), [value]);
  return value;
}

/** A `Page` whose content loads on first visit, with the spinner while it loads. */
export function LazyPage({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <Page title={title}>
      <Suspense fallback={<LoadingIcon position="absolute" />}>{children}</Suspense>
    </Page>
  );
}
