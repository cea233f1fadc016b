import { createContext, useContext } from 'react';
import { emptyTourState } from './state';
import type { PageTour, PlannedStep, TourArea, TourOfferAnswer, TourState } from './types';

/** The list starts its tour this long after it closes, so the tour does not land on a closing dialog. */
export const LIST_START_MS = 150;

export interface TourRun {
  id: string;
  steps: PlannedStep[];
  index: number;
  target?: Element;
  ready: boolean;
  skipped: Set<number>;
  dir: 1 | -1;
  travelling: boolean;
  paused?: { area: TourArea };
}

export interface TourApi {
  start(id: string): boolean;
  stop(): void;
  running: boolean;
  synced: boolean;
  state: TourState;
  hasSeen(pieceId: string): boolean;
  canRun(id: string): boolean;
  answerOffer(answer: TourOfferAnswer['answer']): void;
  openList(): void;
}

export interface TourInternals extends TourApi {
  run?: TourRun;
  pageTours: readonly PageTour[];
  listOpen: boolean;
  setListOpen(open: boolean): void;
  mounted(area: TourArea): boolean;
  next(): void;
  back(): void;
  takeDetour(): void;
  resume(): void;
}

const inert: TourInternals = {
  start: () => false,
  stop: () => undefined,
  running: false,
  synced: false,
  state: emptyTourState(),
  hasSeen: () => false,
  canRun: () => false,
  answerOffer: () => undefined,
  openList: () => undefined,
  pageTours: [],
  listOpen: false,
  setListOpen: () => undefined,
  mounted: () => false,
  next: () => undefined,
  back: () => undefined,
  takeDetour: () => undefined,
  resume: () => undefined,
};

export const TourReact = createContext<TourInternals>(inert);

/** The tours' controls; outside a provider an inert object (nothing starts, nothing seen). */
export function useTour(): TourApi {
  return useContext(TourReact);
}


export const useTourInternals = () => useContext(TourReact);
