import { z } from 'zod';
import {
  CURRENT_VERSION,
  overlayAnnotationSchemas,
  type OverlayAnnotation,
  type OverlayAnnotationType,
  type Rect,
} from './annotationSchemas';
import { newObjectId } from './objectId';

/** What a caller gives to make a new overlay annotation. */
export interface NewAnnotationParams {
  pageNumber: number;
  author: string;
  book: string;
  color: string;
  rect: Rect;
  tags?: string[];
  version?: string;
  selectedText?: string;
  /** The user's last-used payload per type (the "UserPrefState" realm's `annoPrefs`). */
  annoPrefs?: Record<string, Record<string, unknown> | undefined>;
}

export interface AnnotationContainer<T extends OverlayAnnotationType = OverlayAnnotationType> {
  type: T;
  decoder: (typeof overlayAnnotationSchemas)[T];
  /** Whether the reader asks for the payload (a URL, rich text) before the item exists. */
  requiresCreationForm: boolean;
  minWidth: number;
  minHeight: number;
  create(params: NewAnnotationParams): OverlayAnnotation;
}

type Layer = (params: NewAnnotationParams) => Record<string, unknown>;

interface ContainerSpec {
  requiresCreationForm: boolean;
  minWidth: number;
  minHeight: number;
  /** Defaults that the user's preferences may replace. */
  defaults: Layer;
  /** Fields that neither defaults nor preferences change. */
  fixed: Layer;
}

const shapeFixed: Layer = ({ rect }) => ({ rect, scaleWithPage: true, belowContent: true });

const SPECS: Record<OverlayAnnotationType, ContainerSpec> = {
  Media: {
    requiresCreationForm: true,
    minWidth: 50,
    minHeight: 50,
    defaults: () => ({ variant: 'Embedded' }),
    fixed: ({ rect }) => ({ description: '', rect, url: '', scaleWithPage: true }),
  },
  HTML: {
    requiresCreationForm: true,
    minWidth: 50,
    minHeight: 50,
    defaults: () => ({ variant: 'Embedded' }),
    fixed: ({ rect }) => ({ description: '', html: '', rect, scaleWithPage: true }),
  },
  Image: {
    requiresCreationForm: true,
    minWidth: 100,
    minHeight: 100,
    defaults: () => ({}),
    fixed: ({ rect }) => ({ description: '', rect, url: '', scaleWithPage: true }),
  },
  Rectangle: {
    requiresCreationForm: false,
    minWidth: 10,
    minHeight: 10,
    defaults: ({ color }) => ({ fill: color, stroke: '#00000000', strokeWidth: 0 }),
    fixed: shapeFixed,
  },
  Circle: {
    requiresCreationForm: false,
    minWidth: 50,
    minHeight: 50,
    defaults: ({ color }) => ({ fill: color, stroke: '#00000000', strokeWidth: 0 }),
    fixed: shapeFixed,
  },
  OverlayText: {
    requiresCreationForm: false,
    minWidth: 100,
    minHeight: 30,
    // A new text box starts smaller than the format's default size of 24.
    defaults: () => ({
      fill: '#000000',
      textAlign: 'left',
      fontFamily: 'Arial',
      fontSize: 16,
      fontWeight: 400,
      lineHeight: 1,
      overflowWrap: 'normal',
      wordBreak: 'normal',
    }),
    fixed: ({ rect }) => ({ text: 'Enter Text', rect, scaleWithPage: true, belowContent: true }),
  },
  Path: {
    requiresCreationForm: false,
    minWidth: 50,
    minHeight: 50,
    defaults: () => ({ strokeWidth: 4, stroke: '#000000' }),
    fixed: ({ rect }) => ({ rect, paths: [], scaleWithPage: true, belowContent: true }),
  },
};

function makeContainer<T extends OverlayAnnotationType>(type: T): AnnotationContainer<T> {
  const spec = SPECS[type];
  return {
    type,
    decoder: overlayAnnotationSchemas[type],
    requiresCreationForm: spec.requiresCreationForm,
    minWidth: spec.minWidth,
    minHeight: spec.minHeight,
    create(params) {
      const now = new Date().toISOString();
      const preferences = params.annoPrefs?.[type] ?? {};
      return {
        id: newObjectId(),
        created: now,
        updated: now,
        clientCreated: now,
        clientUpdated: now,
        deleted: false,
        visibleInClouds: [],
        visibleToCloudAdmins: [],
        visibleToUsers: [],
        author: params.author,
        book: params.book,
        bookType: 'PDF',
        color: params.color,
        location: { pageNumber: params.pageNumber },
        tags: params.tags ?? [],
        version: params.version ?? CURRENT_VERSION,
        selectedText: params.selectedText ?? '',
        options: {},
        type,
        // Later layers win: the type's defaults, then the user's preferences, then the fixed fields.
        data: { ...spec.defaults(params), ...preferences, ...spec.fixed(params) },
      } as z.output<(typeof overlayAnnotationSchemas)[T]> as OverlayAnnotation;
    },
  };
}

export const annotationContainers: { [T in OverlayAnnotationType]: AnnotationContainer<T> } = {
  Media: makeContainer('Media'),
  HTML: makeContainer('HTML'),
  Image: makeContainer('Image'),
  Rectangle: makeContainer('Rectangle'),
  Circle: makeContainer('Circle'),
  OverlayText: makeContainer('OverlayText'),
  Path: makeContainer('Path'),
};

export function createEmptyAnnotation(type: OverlayAnnotationType, params: NewAnnotationParams): OverlayAnnotation {
  return annotationContainers[type].create(params);
}
