export { RichTextEditor, BlankEditor, SharedToolbar } from './rich-text/editors.tsx';
export type { BlankEditorProps, RichTextEditorProps } from './rich-text/editors.tsx';
export type { EditorChangeHandler } from './rich-text/plugins/HtmlStatePlugin.tsx';
export { SharedEditorProvider, useSharedEditor, type SharedEditorValue } from './rich-text/SharedEditorContext.tsx';
export { HtmlView, type HtmlViewProps } from './html/HtmlView.tsx';
export { EMPTY_DOCUMENT_HTML, hasTextContent, htmlToPlainText, normalizeHtml } from './html/helpers.ts';
export { sanitizeHtml } from './html/sanitize.ts';
export { querySelectorDeep } from './html/querySelectorDeep.ts';
export {
  CELL_COLORS,
  FONT_SIZES,
  LIST_CLASSES,
  NUMBERED_LIST_STYLES,
  TEXT_COLORS,
  type CustomListType,
} from './rich-text/theme.ts';

// The records and rules every screen shares, and the props of the screens the host pages feed.
export * from './model/index.ts';
export type {
  NavigateTarget,
  NavigateOptions,
  NavigateFn,
  AttemptUpdates,
  AttemptAction,
  AttemptSelectionProps,
  AssessmentFormContentProps,
  AssessmentGraderProps,
  TeacherPreviewFormProps,
  GradingUser,
  ConsolidatedGradingViewProps,
  StudentReportProps,
} from './screens/types.ts';

// The form runtime, the question types and the views they share.
export { formElementRegistry, definitionOf, registerFormElement, DISPLAY_GROUP, QUESTION_GROUP } from './elements/index.ts';
export type {
  ElementInstance,
  FormElementDefinition,
  FormComponentProps,
  ReviewComponentProps,
  GradingComponentProps,
  TrainerGuideComponentProps,
  AnswerUpdate,
  AnswerRenderer,
  SubmitValue,
} from './elements/types.ts';
export { AttemptSelection } from './screens/AttemptSelection.tsx';
export { AssessmentFormContent } from './screens/AssessmentFormContent.tsx';
export { TeacherPreviewForm } from './screens/TeacherPreviewForm.tsx';
export { AssessmentGrader } from './grading/AssessmentGrader.tsx';
export { ConsolidatedGradingView } from './grading/ConsolidatedGradingView.tsx';
export { QuestionNavigator } from './grading/QuestionNavigator.tsx';
export { StudentReport } from './report/StudentReport.tsx';
export { AssessmentProvider, createAssessmentQueryClient } from './screens/AssessmentProvider.tsx';
export { useAttemptStore, withAnswerUpdate, type AttemptUpdate, type AttemptMutation, type AttemptMutationVariables } from './screens/useAttemptStore.ts';
export { FormSubmitComponent, type FormSubmitComponentProps, type FormUpdateMutation } from './form/FormSubmitComponent.tsx';
export { SaveStatus, type SaveState } from './form/SaveStatus.tsx';
export { RestoreBackupDialog, type RestoreDialogTexts } from './form/RestoreBackupDialog.tsx';
export { OrphanedAnswers, orphanedAnswers } from './form/AttemptPanels.tsx';
export { createAutosaveScheduler, type AutosaveScheduler } from './runtime/autosaveScheduler.ts';
export { buildAutofillAnswers } from './runtime/autofill.ts';
export { buildAnswerSchema } from './runtime/answerSchema.ts';
export { hasContent, isAnswerFilled } from './runtime/answerContent.ts';
export { QuestionFrame, InGroupContext } from './question-views/QuestionFrame.tsx';
export { QuestionGradingView } from './question-views/QuestionGradingView.tsx';
export { QuestionReviewView } from './question-views/QuestionReviewView.tsx';
export { CriteriaChecklist, CriteriaBreakdown, toggleCriterion } from './question-views/criteria.tsx';
export { PreviousAttemptsList } from './question-views/PreviousAttemptsList.tsx';
export { PlagiarismReportView } from './question-views/PlagiarismReportView.tsx';
export { UploadDocCard } from './question-views/UploadDocCard.tsx';
export { AnsweredValueView } from './grading/AnsweredValueView.tsx';
export { AnnotatedAnswer } from './grading/AnnotatedAnswer.tsx';
export { AnswerAnnotator } from './grading/AnswerAnnotator.tsx';
export { registerAnswerRenderer } from './grading/answerRenderers.ts';
export { mergeAnswerUpdate } from './grading/mergeAnswerUpdate.ts';
export { judgementOf, shareOf, percentOf, type Judgement } from './grading/judgement.ts';
export {
  sectionRequirement,
  sectionRequirementMessage,
  unselectedQuestionIds,
  isQuestionAnswered,
  type SectionRequirement,
} from './sections/sectionRules.ts';
