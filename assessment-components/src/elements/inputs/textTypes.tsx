import { Input, cn } from '@quillmere/ui';
import { useCallback, useState } from 'react';
import { z } from 'zod';
import { hasTextContent } from '../../html/helpers';
import { sanitizeHtml } from '../../html/sanitize';
import { RichTextEditor } from '../../rich-text/editors';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView } from '../../question-views/QuestionReviewView';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { constructQuestion, isRequired, settingsOf, stringSetting, useInputValue } from '../inputRule';
import { editorStateToHtml, isEditorState, isUneditedTemplate } from '../richTextRules';
import { AnswerGuide } from './AnswerGuide';

export const REQUIRED = 'This field is required';
export const EDIT_TEMPLATE = 'Edit the template text to answer this question';

/** Answers kept by an older client as the editor's serialised state are read as HTML. */
const fromEditorState = (value: unknown, context: { addIssue: (issue: { code: 'custom'; message: string; input: unknown }) => void }) => {
  if (!isEditorState(value)) return value;
  try {
    return editorStateToHtml(value);
  } catch {
    context.addIssue({ code: 'custom', message: 'Failed to convert EditorState to HTML', input: value });
    return z.NEVER;
  }
};

// ---- One-line text ----

const validateText = (element: ElementInstance, value: unknown) => !isRequired(element) || hasTextContent(value);

function TextFieldInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<string | null>(props, validateText);
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <Input
        aria-label={`Answer to question ${questionNumber ?? ''}`.trim()}
        aria-invalid={invalid || undefined}
        value={typeof value === 'string' ? value : ''}
        placeholder={stringSetting(element, 'placeholder', 'Type answer here…')}
        readOnly={isAutofilled}
        onChange={(event) => change(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') event.preventDefault();
        }}
        className={cn('qm-bg-background', invalid && 'qm-border-destructive focus-visible:qm-ring-destructive')}
      />
    </QuestionFrame>
  );
}

export const textFieldDefinition: FormElementDefinition = {
  type: 'TextField',
  construct: constructQuestion('TextField', {}, ''),
  designerBtnElement: { label: 'Text Question' },
  formComponent: TextFieldInput,
  reviewComponent: QuestionReviewView,
  gradingComponent: QuestionGradingView,
  trainerGuideComponent: AnswerGuide,
  validate: validateText,
  baseSchema: (element) =>
    isRequired(element)
      ? z.preprocess(fromEditorState, z.string({ error: REQUIRED }).refine(hasTextContent, REQUIRED))
      : z.preprocess(fromEditorState, z.string().nullish()),
};

// ---- Rich text ----

const templateOf = (element: ElementInstance) => stringSetting(element, 'defaultValue');

const validateRichText = (element: ElementInstance, value: unknown) =>
  !isRequired(element) || (hasTextContent(value) && !isUneditedTemplate(String(value), templateOf(element)));

function RichTextInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, isInvalid, submitValue, defaultValue } = props;
  const template = templateOf(element);
  // A reset builds the editor afresh from the template.
  const [loaded, setLoaded] = useState({ html: typeof defaultValue === 'string' ? defaultValue : template, generation: 0 });
  const onChange = useCallback((_state: unknown, _editor: unknown, html: string) => submitValue(element.id, html), [submitValue, element.id]);
  const reset = () => {
    const clean = sanitizeHtml(template);
    setLoaded((held) => ({ html: clean, generation: held.generation + 1 }));
    submitValue(element.id, clean);
  };
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={isInvalid} isAutofilled={isAutofilled}>
      <RichTextEditor
        key={loaded.generation}
        namespace={element.id}
        defaultValue={loaded.html}
        placeholder={stringSetting(element, 'placeholder') || undefined}
        readOnly={isAutofilled}
        disableCopyPaste={settingsOf(element).copyPaste === true}
        onReset={hasTextContent(template) && !isAutofilled ? reset : undefined}
        onChange={onChange}
        lazyInit
        className={cn(isInvalid && 'qm-border-destructive')}
      />
    </QuestionFrame>
  );
}

export const richTextDefinition: FormElementDefinition = {
  type: 'RichTextField',
  construct: constructQuestion('RichTextField', { placeholder: '', defaultValue: '', copyPaste: false }, ''),
  designerBtnElement: { label: 'Rich Text Question' },
  formComponent: RichTextInput,
  reviewComponent: QuestionReviewView,
  gradingComponent: QuestionGradingView,
  trainerGuideComponent: AnswerGuide,
  validate: validateRichText,
  baseSchema: (element) =>
    isRequired(element)
      ? z.preprocess(
          fromEditorState,
          z
            .string({ error: REQUIRED })
            .refine(hasTextContent, REQUIRED)
            .refine((value) => !hasTextContent(value) || !isUneditedTemplate(value, templateOf(element)), EDIT_TEMPLATE),
        )
      : z.preprocess(fromEditorState, z.string().nullish()),
};

registerFormElement(textFieldDefinition);
// Elements stored as "TextAreaField" are rich-text questions in every view.
registerFormElement(richTextDefinition, 'TextAreaField');
