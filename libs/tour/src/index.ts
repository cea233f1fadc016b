import './tour.css';

export type * from './types';
export { TOUR_AREA_TITLES } from './types';
export { TOUR_STATE_REALM, emptyTourState, hasSeenPiece, markPiece, mergeTourStates, parseTourState, sameTourState } from './state';
export { allTourPieces, allTours, checkTourRegistry, getTour, getTourPiece, registerTourPieces, registerTours } from './registry';
export { planRun } from './plan';
export { placeCard, scrollToShow } from './placement';
export { tourTarget } from './targets';
export { ignoreTourCard, tourShowing, type TourHostEntry, type TourHostSource, type TourHostSubscribe } from './hosts';
export { useTourHost } from './useTourHost';
export { TourProvider, useTour, type TourApi, type TourBaseContext, type TourProviderProps } from './TourProvider';
export { EdgeTab, TourHelp } from './TourHelp';
export { ToursList } from './ToursList';
export { TourOffer, type TourChoice } from './TourOffer';
