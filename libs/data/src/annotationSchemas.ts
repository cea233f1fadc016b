import { z } from 'zod';

/**
 * The annotation format. Each schema names the default of a missing field,
 * so it is the reference for what a record means when a field is absent;
 * records are not passed through it as they load. Extra members that the
 * server sends are kept (loose objects).
 */

/** The version every annotation made by this client carries. */
export const CURRENT_VERSION = '3';
/** The version sent for a save whose record has none. */
export const LEGACY_VERSION = '2';

export const mediaVariants = ['Embedded', 'Icon'] as const;
export const htmlVariants = ['Embedded', 'Icon'] as const;

export const OverlayAnnotationTypes = ['Media', 'HTML', 'Image', 'Rectangle', 'Circle', 'OverlayText', 'Path'] as const;
export type OverlayAnnotationType = (typeof OverlayAnnotationTypes)[number];
export type AnnotationType = OverlayAnnotationType | 'Text';

export const BOOK_TYPES = ['EPUB', 'PDF', 'MEDIA'] as const;
export type AnnotationBookType = (typeof BOOK_TYPES)[number];

export const rectSchema = z.object({ x: z.number(), y: z.number(), width: z.number(), height: z.number() });
export type Rect = z.infer<typeof rectSchema>;

const locationSchema = z.looseObject({
  pageNumber: z.number().min(1),
  /** An EPUB CFI range, for text highlights. */
  range: z.string().optional(),
});

const optionsSchema = z.looseObject({
  type: z.literal('Publisher').nullish(),
  status: z.enum(['Draft', 'Published']).nullish(),
});

const moderationSchema = z.looseObject({
  status: z.enum(['Pending', 'Approved', 'Rejected']),
  note: z.string().optional(),
});

const commonFields = {
  id: z.string(),
  created: z.string(),
  updated: z.string(),
  clientCreated: z.string().optional(),
  clientUpdated: z.string().optional(),
  deleted: z.boolean(),
  visibleToUsers: z.array(z.string()),
  visibleInClouds: z.array(z.string()),
  /** Clouds whose teachers see the note (the server works out who they are when it is read). */
  visibleToCloudAdmins: z.array(z.string()).default([]),
  author: z.string(),
  color: z.string(),
  book: z.string(),
  bookType: z.enum(BOOK_TYPES),
  location: locationSchema,
  version: z.string().nullish(),
  selectedText: z.string(),
  tags: z.array(z.string()).default([]),
  options: optionsSchema.default({}),
  moderation: moderationSchema.optional(),
  revision: z.number().optional(),
};

const overlayDataFields = {
  description: z.string().optional(),
  scaleWithPage: z.boolean().optional(),
  belowContent: z.boolean().optional(),
  rect: rectSchema,
};

const shapeData = z.looseObject({
  ...overlayDataFields,
  fill: z.string(),
  stroke: z.string().default('#00000000'),
  strokeWidth: z.number().default(0),
});

const pointSchema = z.object({ x: z.number(), y: z.number() });

const overlay = <T extends OverlayAnnotationType, D extends z.ZodType>(type: T, data: D) =>
  z.looseObject({ ...commonFields, type: z.literal(type), data });

export const mediaAnnotationSchema = overlay(
  'Media',
  z.looseObject({ ...overlayDataFields, url: z.string(), variant: z.enum(mediaVariants) }),
);
export const htmlAnnotationSchema = overlay(
  'HTML',
  z.looseObject({ ...overlayDataFields, html: z.string(), variant: z.enum(htmlVariants) }),
);
export const imageAnnotationSchema = overlay('Image', z.looseObject({ ...overlayDataFields, url: z.string() }));
export const rectangleAnnotationSchema = overlay('Rectangle', shapeData);
export const circleAnnotationSchema = overlay('Circle', shapeData);
export const overlayTextAnnotationSchema = overlay(
  'OverlayText',
  z.looseObject({
    ...overlayDataFields,
    fill: z.string(),
    text: z.string(),
    lineHeight: z.number().default(1),
    overflowWrap: z.enum(['break-word', 'normal']).default('normal'),
    wordBreak: z.enum(['break-all', 'keep-all', 'normal']).default('normal'),
    textAlign: z.enum(['center', 'left', 'right']).default('left'),
    fontFamily: z.string().default('Arial'),
    fontSize: z.number().default(24),
    fontWeight: z.number().default(400),
  }),
);
export const pathAnnotationSchema = overlay(
  'Path',
  z.looseObject({
    ...overlayDataFields,
    stroke: z.string(),
    strokeWidth: z.number(),
    paths: z.array(z.looseObject({ points: z.array(pointSchema) })),
  }),
);

/**
 * A text highlight with an optional note. In an EPUB book the place is the
 * CFI range of `location` and there is no `data`; in a PDF book `data` holds
 * the highlighted line rectangles at scale 1.
 */
export const textAnnotationSchema = z.looseObject({
  ...commonFields,
  type: z.literal('Text'),
  text: z.string().nullish(),
  data: z.looseObject({ rects: z.array(rectSchema), scaleWithPage: z.boolean().optional() }).optional(),
});

export const overlayAnnotationSchemas = {
  Media: mediaAnnotationSchema,
  HTML: htmlAnnotationSchema,
  Image: imageAnnotationSchema,
  Rectangle: rectangleAnnotationSchema,
  Circle: circleAnnotationSchema,
  OverlayText: overlayTextAnnotationSchema,
  Path: pathAnnotationSchema,
} as const;

export const annotationOrHighlight = z.discriminatedUnion('type', [
  textAnnotationSchema,
  mediaAnnotationSchema,
  htmlAnnotationSchema,
  imageAnnotationSchema,
  rectangleAnnotationSchema,
  circleAnnotationSchema,
  overlayTextAnnotationSchema,
  pathAnnotationSchema,
]);

export type MediaAnnotation = z.infer<typeof mediaAnnotationSchema>;
export type HTMLAnnotation = z.infer<typeof htmlAnnotationSchema>;
export type ImageAnnotation = z.infer<typeof imageAnnotationSchema>;
export type RectangleAnnotation = z.infer<typeof rectangleAnnotationSchema>;
export type CircleAnnotation = z.infer<typeof circleAnnotationSchema>;
export type OverlayTextAnnotation = z.infer<typeof overlayTextAnnotationSchema>;
export type PathAnnotation = z.infer<typeof pathAnnotationSchema>;
export type TextAnnotation = z.infer<typeof textAnnotationSchema>;
export type OverlayAnnotation =
  | MediaAnnotation
  | HTMLAnnotation
  | ImageAnnotation
  | RectangleAnnotation
  | CircleAnnotation
  | OverlayTextAnnotation
  | PathAnnotation;
export type Annotation = z.infer<typeof annotationOrHighlight>;
