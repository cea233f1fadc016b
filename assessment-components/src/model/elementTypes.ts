/** Elements that are shown only: never answered, marked or numbered. */
export const DISPLAY_FIELD_TYPES = [
  'TitleField',
  'SubTitleField',
  'ParagraphField',
  'SeparatorField',
  'SpacerField',
  'ImageField',
  'VideoField',
  'AudioField',
  'FileAttachmentField',
  'IFrameField',
] as const;

/** Elements that are questions: answered by the student and marked by the trainer. */
export const PRACTICAL_FIELD_TYPES = [
  'TextField',
  'NumberField',
  'RichTextField',
  'TextAreaField',
  'DateField',
  'DateRangeField',
  'SelectField',
  'CheckboxField',
  'SliderField',
  'FileUpload',
  'ChoiceField',
  'MatchField',
  'SequenceField',
  'FillInTheBlankField',
  'ImageSequenceField',
  'CriterionField',
  'HangmanField',
  'WordSearchField',
  'CountdownField',
  'MixingBoardField',
  'PointsOfSailField',
] as const;

export type DisplayFieldType = (typeof DISPLAY_FIELD_TYPES)[number];
export type PracticalFieldType = (typeof PRACTICAL_FIELD_TYPES)[number];
export const FIELD_GROUP_TYPE = 'FieldGroup';

const DISPLAY = new Set<string>(DISPLAY_FIELD_TYPES);
const PRACTICAL = new Set<string>(PRACTICAL_FIELD_TYPES);

export const isDisplayType = (type: unknown): type is DisplayFieldType => typeof type === 'string' && DISPLAY.has(type);
export const isPracticalType = (type: unknown): type is PracticalFieldType => typeof type === 'string' && PRACTICAL.has(type);
