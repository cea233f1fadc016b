import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import { useEpubDocument } from '../epub/EpubDocumentContext';
import { hasModule } from './modules';
import { DEFAULT_SETTINGS, DISPLAY_SETTINGS, readSettings, writeSettings, type ReaderViewSettings } from './settings';

/** A page and a passage on it to open at. */
export interface ReaderViewTarget {
  page: number;
  text?: string;
}

export type ReaderViewPanel = 'translate' | 'grammar' | 'display';

export interface ReaderViewValue {
  /** Whether reader view is installed in this reader at all. */
  available: boolean;
  open: boolean;
  /** Closing also closes any panel and the own text. */
  setOpen(open: boolean): void;
  /** Opens at a page, and a passage on it when given. */
  openAt(target: ReaderViewTarget): void;
  target?: ReaderViewTarget;
  clearTarget(): void;
  settings: ReaderViewSettings;
  /** Merges the change and saves the settings. */
  updateSettings(change: Partial<ReaderViewSettings>): void;
  /** Only the display settings go back to their defaults; voice, speed, language and grammar aids stay. */
  resetSettings(): void;
  /** The open panel of the toolbar; kept here so a tour can open one. */
  panel?: ReaderViewPanel;
  setPanel(panel: ReaderViewPanel | undefined): void;
  /** Whether "Use your own text" is open. */
  ownText: boolean;
  setOwnText(open: boolean): void;
  /** The page reader view shows, while it is open. */
  page?: number;
  setPage(page: number | undefined): void;
  /** The language the reader chose for the book, kept while the same book is open. */
  chosenLang?: string;
  setChosenLang(lang: string | undefined): void;
}

const noop = () => {};

/** Without the provider reader view is simply never open. */
const CLOSED: ReaderViewValue = {
  available: false,
  open: false,
  setOpen: noop,
  openAt: noop,
  clearTarget: noop,
  settings: DEFAULT_SETTINGS,
  updateSettings: noop,
  resetSettings: noop,
  setPanel: noop,
  ownText: false,
  setOwnText: noop,
  setPage: noop,
  setChosenLang: noop,
};

const ReaderViewContext = createContext<ReaderViewValue>(CLOSED);

export const useReaderView = (): ReaderViewValue => useContext(ReaderViewContext);

/**
 * Whether the top bar offers reader view: installed, the user has the "Immersive" module (a user
 * without a permissions list has none), and the book is a PDF, or an EPUB whose book is open.
 */
export function useReaderViewOffered(type: string | undefined, permissions: readonly string[] | undefined): boolean {
  const { available } = useReaderView();
  const epubOpen = !!useEpubDocument();
  return available && hasModule(permissions, 'Immersive') && (type === 'PDF' || (type === 'EPUB' && epubOpen));
}

/** Reader view's state for the open reader: whether it shows, where it opens, its panels and its stored settings. */
export function ReaderViewProvider({ children }: { children: ReactNode }) {
  const [open, setOpenState] = useState(false);
  const [target, setTarget] = useState<ReaderViewTarget>();
  const [panel, setPanel] = useState<ReaderViewPanel>();
  const [ownText, setOwnText] = useState(false);
  const [page, setPage] = useState<number>();
  const [chosenLang, setChosenLang] = useState<string>();
  const [settings, setSettings] = useState<ReaderViewSettings>(() => readSettings());

  const setOpen = useCallback((next: boolean) => {
    setOpenState(next);
    // Opening starts on the book with no panel; closing leaves none open behind it.
    setPanel(undefined);
    setOwnText(false);
    if (!next) {
      setTarget(undefined);
      setPage(undefined);
    }
  }, []);

  const openAt = useCallback(
    (next: ReaderViewTarget) => {
      setTarget(next);
      setOpen(true);
    },
    [setOpen],
  );

  const updateSettings = useCallback((change: Partial<ReaderViewSettings>) => {
    setSettings((current) => {
      const next = { ...current, ...change };
      writeSettings(next);
      return next;
    });
  }, []);

  const resetSettings = useCallback(() => {
    const display = Object.fromEntries(DISPLAY_SETTINGS.map((key) => [key, DEFAULT_SETTINGS[key]]));
    updateSettings(display as Partial<ReaderViewSettings>);
  }, [updateSettings]);

  const value = useMemo<ReaderViewValue>(
    () => ({
      available: true,
      open,
      setOpen,
      openAt,
      target,
      clearTarget: () => setTarget(undefined),
      settings,
      updateSettings,
      resetSettings,
      panel,
      setPanel,
      ownText,
      setOwnText,
      page,
      setPage,
      chosenLang,
      setChosenLang,
    }),
    [open, setOpen, openAt, target, settings, updateSettings, resetSettings, panel, ownText, page, chosenLang],
  );
  return <ReaderViewContext.Provider value={value}>{children}</ReaderViewContext.Provider>;
}
