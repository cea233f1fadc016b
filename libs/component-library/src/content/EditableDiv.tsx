import * as React from 'react';
import { cn } from '@quillmere/ui';
import { getCaretOffset, normaliseText, setCaretOffset } from './editableText.ts';

export interface EditableDivProps {
  value: string;
  onChange: (value: string) => void;
  /** The most the content may grow to, in pixels; input beyond it is taken out again. */
  height?: number;
  autoFocus?: boolean;
  className?: string;
  'aria-label'?: string;
}

/**
 * A plain-text editable box. Every accepted edit is reported through `onChange`; an edit that
 * would make the content taller than `height` is undone, leaving the text and caret as they were.
 */
export function EditableDiv({ value, onChange, height, autoFocus = true, className, ...aria }: EditableDivProps) {
  const ref = React.useRef<HTMLDivElement>(null);
  // The last accepted text and caret, to go back to when an edit overflows.
  const accepted = React.useRef({ text: value, caret: value.length });

  React.useEffect(() => {
    const element = ref.current;
    if (!element) return;
    // Writing the text only when it differs keeps the caret where the user has it.
    if (element.textContent !== value) element.textContent = value;
    accepted.current = { text: value, caret: Math.min(accepted.current.caret, value.length) };
  }, [value]);

  React.useEffect(() => {
    if (autoFocus) ref.current?.focus();
  }, [autoFocus]);

  const overflows = (element: HTMLElement) => height !== undefined && element.scrollHeight > height;

  const accept = (element: HTMLElement) => {
    if (overflows(element)) {
      element.textContent = accepted.current.text;
      setCaretOffset(element, accepted.current.caret);
      return;
    }
    const text = element.textContent ?? '';
    const clean = normaliseText(text);
    if (clean !== text) {
      const caret = getCaretOffset(element);
      element.textContent = clean;
      setCaretOffset(element, caret ?? clean.length);
    }
    accepted.current = { text: clean, caret: getCaretOffset(element) ?? clean.length };
    if (clean !== value) onChange(clean);
  };

  const remember = (element: HTMLElement) => {
    accepted.current.caret = getCaretOffset(element) ?? accepted.current.caret;
  };

  return (
    <div
      ref={ref}
      role="textbox"
      contentEditable
      suppressContentEditableWarning
      tabIndex={0}
      className={cn('qm-whitespace-pre-wrap qm-break-words qm-outline-none', className)}
      style={height !== undefined ? { maxHeight: height } : undefined}
      onKeyDown={(event) => {
        // The box holds one paragraph of plain text.
        if (event.key === 'Enter') {
          event.preventDefault();
          return;
        }
        remember(event.currentTarget);
      }}
      onMouseUp={(event) => remember(event.currentTarget)}
      onPaste={(event) => {
        event.preventDefault();
        const element = event.currentTarget;
        remember(element);
        const pasted = normaliseText(event.clipboardData.getData('text/plain'));
        const text = element.textContent ?? '';
        const caret = accepted.current.caret;
        element.textContent = text.slice(0, caret) + pasted + text.slice(caret);
        setCaretOffset(element, caret + pasted.length);
        accept(element);
      }}
      onInput={(event) => accept(event.currentTarget)}
      {...aria}
    />
  );
}
