import type { Annotation, HTMLAnnotation } from '@quillmere/data';
import { HTMLAnnotationEditor } from './HTMLAnnotationEditor';

export interface AnnotationEditorProps {
  annotation: Annotation;
  onChange: (annotation: Annotation) => void;
  onCancel?: () => void;
  submitLabel?: string;
  autoSubmit?: boolean;
  showPublisherOptions?: boolean;
}

/** The edit form of an item, by its type: a rich note opens its note form. */
export function AnnotationEditor({ annotation, ...props }: AnnotationEditorProps) {
  if (annotation.type === 'HTML') return <HTMLAnnotationEditor annotation={annotation as HTMLAnnotation} {...props} />;
  return null;
}
