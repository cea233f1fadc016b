// Everything that needs the editor framework, loaded on demand the first time an editor is built.
export { default as RichTextEditorImpl } from './RichTextEditorImpl.tsx';
export { default as BlankEditorImpl, SharedToolbarImpl } from './BlankEditorImpl.tsx';
