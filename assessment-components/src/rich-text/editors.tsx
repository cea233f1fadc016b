import { lazy, Suspense, type CSSProperties } from 'react';
import type { BlankEditorProps } from './BlankEditorImpl.tsx';
import { EditorPlaceholder, LazyStart } from './LazyStart.tsx';
import type { RichTextEditorProps } from './RichTextEditorImpl.tsx';

// The editor framework stays out of the pages that import these: it is loaded the first time
// one of them is built.
const loadEditors = () => import('./editorChunk.ts');
const RichTextEditorImpl = lazy(() => loadEditors().then((chunk) => ({ default: chunk.RichTextEditorImpl })));
const BlankEditorImpl = lazy(() => loadEditors().then((chunk) => ({ default: chunk.BlankEditorImpl })));
const SharedToolbarImpl = lazy(() => loadEditors().then((chunk) => ({ default: chunk.SharedToolbarImpl })));

export function RichTextEditor({ lazyInit = false, ...props }: RichTextEditorProps) {
  return (
    <LazyStart lazy={lazyInit} className={props.className}>
      <Suspense fallback={<EditorPlaceholder text="Initializing editor..." className={props.className} />}>
        <RichTextEditorImpl {...props} />
      </Suspense>
    </LazyStart>
  );
}

export function BlankEditor({ lazyInit = false, ...props }: BlankEditorProps) {
  return (
    <LazyStart lazy={lazyInit} inline className={props.className}>
      <Suspense fallback={<EditorPlaceholder text="Initializing editor..." inline className={props.className} />}>
        <BlankEditorImpl {...props} />
      </Suspense>
    </LazyStart>
  );
}

export function SharedToolbar(props: { className?: string; style?: CSSProperties }) {
  return (
    <Suspense fallback={<div className="qm-h-10" aria-hidden />}>
      <SharedToolbarImpl {...props} />
    </Suspense>
  );
}

export type { BlankEditorProps, RichTextEditorProps };
