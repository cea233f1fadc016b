import { useMemo } from 'react';
import { cn } from '@quillmere/ui';
import './content.css';

// The kit's scope (borders drawn as the stored classes expect) and the content's own rules.
export const VIEW_CLASSES = 'quillmere-ui-reset qm-rich-content';
import { prepareViewHtml, viewSource } from './viewHtml.ts';

export interface HtmlViewProps {
  html: string | null | undefined;
  className?: string;
  /** Shown when `html` is empty. */
  fallbackText?: string;
  /** Strip one wrapping paragraph and render inside a line of text. */
  inline?: boolean;
  /** Show the text at the size of its surroundings. */
  stripTextSizeClasses?: boolean;
}

/** Stored assessment HTML, cleaned and shown with the editor's look. */
export function HtmlView({ html, className, fallbackText, inline = false, stripTextSizeClasses = false }: HtmlViewProps) {
  const prepared = useMemo(
    () => prepareViewHtml(viewSource(html, fallbackText), { inline, stripTextSizeClasses }),
    [html, fallbackText, inline, stripTextSizeClasses],
  );
  const Tag = inline ? 'span' : 'div';
  return <Tag className={cn(VIEW_CLASSES, className)} dangerouslySetInnerHTML={{ __html: prepared }} />;
}
