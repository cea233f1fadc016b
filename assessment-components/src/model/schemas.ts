import { z } from 'zod';
import { DISPLAY_FIELD_TYPES, PRACTICAL_FIELD_TYPES } from './elementTypes';

const extraAttributes = z.record(z.string(), z.unknown()).default({});
const optionalString = z.string().optional();
const stringList = z.array(z.string());

/** An ISO 8601 time, as the service stores `created` and `updated`. */
const isoTime = z.string().refine((value) => !Number.isNaN(Date.parse(value)), 'Invalid date format. Must be ISO 8601 string.');

/** A time on an attempt: epoch seconds or milliseconds, or an ISO text. */
const attemptTime = z.union([z.number(), z.string()]);

export const UploadDocSchema = z.object({
  id: z.string(),
  fileSize: z.number().default(0),
  mimeType: z.string().default(''),
  origFileExt: z.string().default(''),
  origFileName: z.string().default(''),
  presignedURL: z.string().default(''),
  presignedURLExpiryDate: z.string().default(''),
  s3BucketName: z.string().default(''),
  s3FileKey: z.string().default(''),
  s3UploadStatus: z.string().default(''),
  userId: z.string().default(''),
  presignedURLExpiryTS: z.number().default(0),
  deleted: z.boolean().default(false),
  created: optionalString,
});

/** A paper alternative's file; in an attempt's lists every field is present. */
export const OfflineDocumentFileSchema = z.object({
  uploadId: optionalString,
  fileName: optionalString,
  fileSize: z.number().optional(),
  mimeType: optionalString,
});

export const AttemptOfflineDocumentSchema = z.object({
  uploadId: z.string(),
  fileName: z.string(),
  fileSize: z.number(),
  mimeType: z.string(),
});

const templates = z.object({
  pdf: OfflineDocumentFileSchema.optional(),
  docx: OfflineDocumentFileSchema.optional(),
  html: OfflineDocumentFileSchema.optional(),
  wordHtml: OfflineDocumentFileSchema.optional(),
});

/** An assessment's settings. Keys this client does not know are kept, so a save never drops them. */
export const AssessmentDataSchema = z.looseObject({
  startingQuestionNumber: z.number().int().min(1).max(999).default(1),
  requiredDefault: z.boolean().default(true),
  offlineDocumentReseller: optionalString,
  offlineDocument: z.record(z.string(), z.array(OfflineDocumentFileSchema)).optional(),
  resellerTemplates: z.record(z.string(), templates).optional(),
  branding: z.record(z.string(), templates).optional(),
  uploadIds: stringList.optional(),
  assessmentType: z.string().default('traditional'),
});

export const GradingCriterionSchema = z.object({
  id: z.string(),
  criteria: z.string(),
  marks: z.number().min(1),
});

const marks = {
  passMark: z.number().default(1),
  maxMarks: z.number().default(1),
  gradeContribution: z.number().default(1),
};

export const DisplayElementSchema = z.object({
  id: z.string(),
  type: z.enum(DISPLAY_FIELD_TYPES),
  extraAttributes,
  uploadIds: stringList.optional(),
  uploadDocs: z.array(UploadDocSchema).optional(),
});

export const PracticalElementSchema = z.object({
  id: z.string(),
  type: z.enum(PRACTICAL_FIELD_TYPES),
  extraAttributes,
  correctAnswer: z.unknown().optional(),
  uploadIds: stringList.optional(),
  uploadDocs: z.array(UploadDocSchema).optional(),
  ...marks,
});

const FieldGroupBaseSchema = z.object({
  id: z.string(),
  type: z.literal('FieldGroup'),
  extraAttributes,
  correctAnswer: z.unknown().optional(),
  ...marks,
});

type FieldGroupOutput = z.output<typeof FieldGroupBaseSchema> & { content: AnyFormElementInstance[] };
type FieldGroupInput = z.input<typeof FieldGroupBaseSchema> & { content?: AnyFormElementInstanceInput[] };
type AnyFormElementInstanceInput = z.input<typeof DisplayElementSchema> | z.input<typeof PracticalElementSchema> | FieldGroupInput;

/** A group of elements; groups nest. */
export const FieldGroupSchema: z.ZodType<FieldGroupOutput, FieldGroupInput> = FieldGroupBaseSchema.extend({
  content: z.array(z.lazy(() => AnyFormElementInstanceSchema)).default([]),
});

/**
 * One node of the question tree. The three kinds are told apart by `type`: "FieldGroup", one of
 * the display types, or one of the question types; any other type is refused.
 */
export const AnyFormElementInstanceSchema: z.ZodType<AnyFormElementInstance, AnyFormElementInstanceInput> = z.union([
  FieldGroupSchema,
  DisplayElementSchema,
  PracticalElementSchema,
]);

export const AssessmentSchema = z.object({
  id: z.string(),
  course: z.string().default(''),
  assessmentCode: z.string().default(''),
  rtos: z.array(z.object({ id: z.string(), name: z.string() })).optional(),
  reseller: z.string().nullable().optional(),
  unitCode: z.string().default(''),
  unitName: z.string().default(''),
  assessmentGroupId: z.string().nullable().optional(),
  lifecycleStatus: z.enum(['draft', 'published', 'archived']).optional(),
  sortOrder: z.number().optional(),
  assessmentGroup: z
    .object({ id: z.string(), name: z.string(), code: z.string().nullable(), unitName: z.string().nullable(), unitCode: z.string().nullable() })
    .optional(),
  name: z.string(),
  description: z.string().default(''),
  content: z.array(AnyFormElementInstanceSchema).default([]),
  trainerInstructions: optionalString,
  learnerInstructions: optionalString,
  assessmentRespondeeText: optionalString,
  assessmentAssessorText: optionalString,
  allowedAttempts: z.number().int().min(1).max(10).default(1),
  passMark: z.number().min(0).nullable().optional(),
  year: z.number(),
  created: isoTime,
  updated: isoTime,
  deleted: z.boolean().default(false),
  copyOf: optionalString,
  versionKey: z.string().default(''),
  uploadIds: stringList.optional(),
  uploadDocs: z.array(UploadDocSchema).optional(),
  data: AssessmentDataSchema.optional(),
});

export const CriterionResultSchema = z.object({
  criterionId: z.string(),
  marks: z.number().min(0),
});

export const AnswerAnnotationSchema = z.object({
  id: z.string(),
  startOffset: z.number().optional(),
  endOffset: z.number().optional(),
  text: z.string(),
  note: z.string(),
  color: z.enum(['yellow', 'red', 'green', 'blue']).default('yellow'),
  markerNumber: z.number().int().min(1),
  blankId: optionalString,
  annotationType: z.enum(['blank', 'text', 'context']).optional(),
  targetType: z.enum(['text', 'option', 'item', 'value', 'file']).optional(),
  targetId: optionalString,
  targetValue: optionalString,
});

const nullableList = <T extends z.ZodType>(item: T) => z.array(item).nullable().optional();

export const AttemptAnswerSchema = z.object({
  id: optionalString,
  contentId: z.string(),
  type: optionalString,
  answer: z.unknown(),
  notes: z.string().nullable().optional(),
  marks: z.number().nullable().optional(),
  criterionResults: nullableList(CriterionResultSchema),
  uploadDocs: nullableList(UploadDocSchema),
  uploadIds: nullableList(z.string()),
  feedbackDocumentIds: nullableList(z.string()),
  get answers(): z.ZodOptional<z.ZodArray<typeof AttemptAnswerSchema>> {
    return z.array(AttemptAnswerSchema).optional();
  },
  isAutofilled: z.boolean().default(false),
  annotations: nullableList(AnswerAnnotationSchema),
  plagiarismReport: z.unknown().optional(),
});

export const AttemptSchema = z.object({
  id: z.string(),
  assessmentId: z.string(),
  moodleUserId: z.union([z.number(), z.string()]).default(0),
  content: z.array(AnyFormElementInstanceSchema).default([]),
  answers: z.array(AttemptAnswerSchema).default([]),
  notes: z.string().nullable().default(null),
  finalGrade: z.number().optional(),
  maxMarks: z.number().optional(),
  passMark: z.number().optional(),
  submitted: z.boolean().default(false),
  isMarkingComplete: z.boolean().default(false),
  canRetry: z.boolean().default(false),
  created: attemptTime.optional(),
  submittedAt: attemptTime.optional(),
  data: AssessmentDataSchema.optional(),
  learnerInstructions: optionalString,
  trainerInstructions: optionalString,
  assessmentUploadIds: stringList.optional(),
  uploadIds: stringList.optional(),
  attachments: stringList.optional(),
  completedOfflineDocuments: z.array(AttemptOfflineDocumentSchema).optional(),
  offlineFeedbackDocuments: z.array(AttemptOfflineDocumentSchema).optional(),
  offlineDocumentResult: z.enum(['S', 'NYS']).optional(),
  uploadDocs: z.array(UploadDocSchema).optional(),
  allowedAttempts: z.number().optional(),
});

/** An attempt as this program holds it: with the student who owns it. */
export const QuillmereAttemptSchema = AttemptSchema.extend({
  userId: optionalString,
  studentUserId: optionalString,
});

export const AttemptRequestSchema = z.object({
  assessmentId: z.string(),
  moodleUserId: z.union([z.number(), z.string()]),
  answers: z.array(AttemptAnswerSchema),
  submitted: z.boolean().default(false),
  notes: z.string().nullable().optional(),
  data: AssessmentDataSchema.optional(),
  assessmentUploadIds: stringList.optional(),
  uploadIds: stringList.optional(),
  completedOfflineDocuments: z.array(AttemptOfflineDocumentSchema).optional(),
  offlineFeedbackDocuments: z.array(AttemptOfflineDocumentSchema).optional(),
  offlineDocumentResult: z.enum(['S', 'NYS']).optional(),
  attachments: stringList.optional(),
});

/** The assessment as the host hands it to the screens: the fields they read. */
export const QuillmereAssessmentSchema = z.object({
  name: z.string(),
  unitCode: z.string().default(''),
  assessmentCode: z.string().default(''),
  year: z.number().optional(),
  rtos: z.array(z.object({ name: z.string() })).optional(),
  content: z.array(AnyFormElementInstanceSchema).default([]),
  learnerInstructions: optionalString,
  trainerInstructions: optionalString,
  data: AssessmentDataSchema.optional(),
  uploadDocs: z.array(UploadDocSchema).optional(),
});

export const AssessmentVersionSchema = z.object({
  major: z.number().default(1),
  minor: z.number().default(0),
  global: z.number().nullable().optional(),
});

export const TagDocumentSchema = OfflineDocumentFileSchema.extend({
  format: z.enum(['pdf', 'word']),
  generatedAt: optionalString,
  sourceAssessments: z.record(z.string(), z.string().nullable()).optional(),
  attachments: z.array(OfflineDocumentFileSchema).optional(),
  package: OfflineDocumentFileSchema.optional(),
});

const nullableText = z.string().nullable().default(null);

export const AssessmentGroupRecordSchema = z.object({
  id: z.string(),
  copyOf: z.string().nullable().optional(),
  year: z.number().int().optional(),
  resellers: stringList.default([]),
  ostrelAssessmentId: z.number().nullable().default(null),
  code: z.string().nullable().default(null),
  name: z.string(),
  unitName: nullableText,
  unitCode: nullableText,
  description: nullableText,
  lmsDescription: nullableText,
  matrixDescription: nullableText,
  respondeeText: nullableText,
  assessorText: nullableText,
  conditionDescription: nullableText,
  copyrightDescription: nullableText,
  resourcesDescription: nullableText,
  internalNotes: nullableText,
  footerDescription: nullableText,
  version: AssessmentVersionSchema.optional(),
  rtos: z.array(z.object({ id: optionalString, name: optionalString })).default([]),
  uploadIds: stringList.default([]),
  uploadDocs: z
    .array(z.object({ id: z.string(), created: optionalString, mimeType: optionalString, origFileName: optionalString, deleted: z.boolean().optional() }))
    .default([]),
  tagIds: z.record(z.string(), z.array(TagDocumentSchema)).default({}),
  reseller: z.string().nullable().optional(),
  created: optionalString,
  updated: optionalString,
  deleted: z.boolean().default(false),
});

export type UploadDoc = z.output<typeof UploadDocSchema>;
export type OfflineDocumentFile = z.output<typeof OfflineDocumentFileSchema>;
export type AssessmentData = z.output<typeof AssessmentDataSchema>;
export type GradingCriterion = z.output<typeof GradingCriterionSchema>;
export type DisplayElement = z.output<typeof DisplayElementSchema>;
export type PracticalElement = z.output<typeof PracticalElementSchema>;
export type FieldGroupElement = FieldGroupOutput;
export type AnyFormElementInstance = DisplayElement | PracticalElement | FieldGroupOutput;
export type Assessment = z.output<typeof AssessmentSchema>;
export type CriterionResult = z.output<typeof CriterionResultSchema>;
export type AnswerAnnotation = z.output<typeof AnswerAnnotationSchema>;
export type AttemptAnswer = z.output<typeof AttemptAnswerSchema>;
export type Attempt = z.output<typeof AttemptSchema>;
export type QuillmereAttempt = z.output<typeof QuillmereAttemptSchema>;
export type AttemptRequest = z.output<typeof AttemptRequestSchema>;
export type QuillmereAssessment = z.output<typeof QuillmereAssessmentSchema>;
export type AssessmentGroupRecord = z.output<typeof AssessmentGroupRecordSchema>;
export type TagDocument = z.output<typeof TagDocumentSchema>;

/** The slice of an assessment the attempt screens ask for. */
export interface AssessmentContent {
  content: AnyFormElementInstance[];
  learnerInstructions?: string;
  assessmentType?: string;
}
