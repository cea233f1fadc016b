import type { ReactNode } from 'react';

export type TourArea = 'library' | 'reader' | 'readerView';

export const TOUR_AREA_TITLES: Record<TourArea, string> = {
  library: 'My clouds',
  reader: 'The reader',
  readerView: 'Immersive Reader',
};

export type TourPlatform = 'web' | 'android' | 'ios' | 'desktop';
export type TourWidth = 'phone' | 'tablet' | 'desktop';

/** What gates and bodies know: the user, the device and the facts the mounted areas report. */
export interface TourContext {
  role: string;
  has: (module: string) => boolean;
  platform: TourPlatform;
  width: TourWidth;
  online: boolean;
  library?: unknown;
  book?: unknown;
}

export type TourGate = (context: TourContext) => boolean;
export type TourSide = 'top' | 'bottom' | 'left' | 'right';

/** Helpers a step's callbacks get: moving, and the host areas mounted now. */
export interface TourHosts {
  navigate(route: string): Promise<void>;
  area<T = unknown>(name: string): T | undefined;
  waitFor<T = unknown>(name: string): Promise<T | undefined>;
}

export interface TourStepApi {
  hosts: TourHosts;
  context: TourContext;
}

export interface TourStep {
  id: string;
  title: string;
  body: ReactNode | ((context: TourContext) => ReactNode);
  target?: string;
  fallbackTarget?: string;
  accept?: (element: Element) => boolean;
  waitMs?: number;
  ifMissing?: 'centre';
  placement?: TourSide;
  prepare?: (api: TourStepApi) => unknown;
  leave?: (api: TourStepApi) => unknown;
  onNext?: (api: TourStepApi) => unknown;
  /** Calls `next` when the step has done its work; answers a function that stops watching. */
  advanceWhen?: (next: () => void, api: TourStepApi) => (() => void) | void;
  advanceOn?: 'targetClick';
  interactive?: boolean;
  skip?: boolean;
  when?: TourGate;
}

export interface TourPiece {
  id: string;
  area: TourArea;
  host?: TourArea;
  route?: string;
  version: number;
  title: string;
  unlisted?: boolean;
  when?: TourGate;
  steps: TourStep[];
  onTourEnd?: (api: TourStepApi) => unknown;
}

export interface TourDetour {
  label: string;
  title: string;
  pieces: TourEntry[];
}

export type TourEntry =
  | string
  | { piece: string; when?: TourGate; steps?: string[]; detours?: Record<string, TourDetour> };

export interface TourIntroOutro {
  id: string;
  title: string;
  body: ReactNode | ((context: TourContext) => ReactNode);
  when?: TourGate;
}

export interface Tour {
  id: string;
  title: string;
  description: string;
  intro?: TourIntroOutro;
  pieces: TourEntry[];
  outro?: TourIntroOutro;
}

export interface PlannedStep {
  key: string;
  pieceId?: string;
  area?: TourArea;
  step: TourStep;
  /** The piece's gate, kept to be checked when the step comes up (its area is not mounted yet). */
  pieceWhen?: TourGate;
  /** True when the step's own gate is still to be checked. */
  kept?: boolean;
  route?: string;
  detour?: TourDetour;
  inDetour?: { from: string; detour: TourDetour };
  /** The body worked out when planned. */
  body?: ReactNode;
}

export interface TourPieceRecord {
  version: number;
  finished?: string;
  dismissed?: string;
}

export interface TourOfferAnswer {
  answer: 'started' | 'never';
  at: string;
}

export interface TourState {
  pieces: Record<string, TourPieceRecord>;
  offer?: TourOfferAnswer;
}

export type TourEvent =
  | { type: 'started'; runId: string; steps: number }
  | { type: 'stepShown'; runId: string; step: string; index: number }
  | { type: 'finished'; runId: string }
  | { type: 'dismissed'; runId: string; step: string; index: number };

export interface PageTour {
  area: TourArea;
  run: string;
  label: string;
  bottom?: number;
}
