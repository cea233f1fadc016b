/** Highlight and drawing colours, in the order the palettes show them. */
export const colorOptions = [
  { name: 'yellow', value: '#FFF100' },
  { name: 'orange', value: '#FF6900' },
  { name: 'green', value: '#00D084' },
  { name: 'blue', value: '#0693E3' },
  { name: 'red', value: '#EB144C' },
  { name: 'purple', value: '#9900EF' },
] as const;

/** Zoom presets, label to factor. */
export const scaleModes: Readonly<Record<string, number>> = {
  '100': 1,
  '125': 1.25,
  '150': 1.5,
  '175': 1.75,
  '200': 2,
  '250': 2.5,
  '300': 3,
  '400': 4,
};
export const minScale = 1;
export const maxScale = 4;
export const scaleStep = 0.1;

/** Text overlay sizes. */
export const fontSizes = [8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36] as const;

export const pageViewModes = ['OnePage', 'TwoPages'] as const;
export type PageViewMode = (typeof pageViewModes)[number];

export const findStates = { FOUND: 0, NOT_FOUND: 1, WRAPPED: 2, PENDING: 3 } as const;
export type FindState = (typeof findStates)[keyof typeof findStates];

export const errorMessages = {
  InstantiationError: 'Could not instantiate the reader',
  DocumentError: 'Could not open the document',
  DownloadError: 'Could not read the document',
  ProcessError: 'An error occurred processing the document',
  DocumentNotFound: 'Document not found',
  OfflineNotCached: 'Download required for offline access',
} as const;

export const ALL_ANNOTATIONS = 'All Annotations';
export const FILTERING_ANNOTATIONS = 'Filtering Annotations';
export const MY_ANNOTATIONS = 'My Annotations';
export const NO_ANNOTATIONS = 'No Annotations';
