/**
 * The shapes the guided-tour engine runs, as the reader writes its pieces. The engine lives above
 * the reader, so the reader keeps its own copy of what it fills in.
 */
export interface ReaderBookFacts {
  type: 'pdf' | 'epub' | 'other';
  version: string;
  printable: boolean;
  hasOutline: boolean;
  readerViewOpen: boolean;
}

export interface ReaderTourContext {
  role: string;
  has: (module: string) => boolean;
  platform: 'web' | 'android' | 'ios' | 'desktop';
  width: 'phone' | 'tablet' | 'desktop';
  online: boolean;
  book?: ReaderBookFacts;
}

export interface ReaderTourHosts {
  navigate(route: string): Promise<void>;
  area<T = unknown>(name: string): T | undefined;
  waitFor<T = unknown>(name: string): Promise<T | undefined>;
}

export interface ReaderStepApi {
  hosts: ReaderTourHosts;
  context: ReaderTourContext;
}

type Gate = (context: ReaderTourContext) => boolean;

export interface ReaderTourStep {
  id: string;
  title: string;
  body: string | ((context: ReaderTourContext) => string);
  target?: string;
  fallbackTarget?: string;
  accept?: (element: Element) => boolean;
  waitMs?: number;
  ifMissing?: 'centre';
  placement?: 'top' | 'bottom' | 'left' | 'right';
  prepare?: (api: ReaderStepApi) => unknown;
  leave?: (api: ReaderStepApi) => unknown;
  advanceWhen?: (next: () => void, api: ReaderStepApi) => (() => void) | void;
  advanceOn?: 'targetClick';
  interactive?: boolean;
  skip?: boolean;
  when?: Gate;
}

export interface ReaderTourPiece {
  id: string;
  area: 'reader' | 'readerView';
  host?: 'reader';
  version: number;
  title: string;
  unlisted?: boolean;
  when?: Gate;
  steps: ReaderTourStep[];
  onTourEnd?: (api: ReaderStepApi) => unknown;
}
