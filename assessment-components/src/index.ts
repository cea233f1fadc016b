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
