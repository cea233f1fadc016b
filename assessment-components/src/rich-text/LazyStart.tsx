import { cn } from '@quillmere/ui';
import { useEffect, useRef, useState, type ReactNode } from 'react';

interface PlaceholderProps {
  text: string;
  /** A blank's placeholder sits in a line of text. */
  inline?: boolean;
  className?: string;
}

/** The grey box that stands where an editor will be. */
export function EditorPlaceholder({ text, inline = false, className }: PlaceholderProps) {
  const Tag = inline ? 'span' : 'div';
  return (
    <Tag
      role="status"
      className={cn(
        'qm-items-center qm-justify-center qm-rounded-md qm-bg-muted qm-text-sm qm-text-muted-foreground',
        inline ? 'qm-inline-flex qm-min-h-[24px] qm-min-w-[11rem] qm-px-2 qm-align-baseline' : 'qm-flex qm-min-h-[100px] qm-w-full',
        className,
      )}
    >
      {text}
    </Tag>
  );
}

interface LazyStartProps {
  lazy: boolean;
  inline?: boolean;
  className?: string;
  children: ReactNode;
}

/**
 * Builds its children only once their box first comes within 50 pixels of the viewport with
 * at least a tenth of it visible, and keeps them built from then on. Without `lazy` (or where
 * the page cannot tell what is visible) they are built at once.
 */
export function LazyStart({ lazy, inline = false, className, children }: LazyStartProps) {
  const [visible, setVisible] = useState(() => !lazy || typeof IntersectionObserver === 'undefined');
  const box = useRef<HTMLElement | null>(null);

  useEffect(() => {
    if (visible || !box.current) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) {
          setVisible(true);
          observer.disconnect();
        }
      },
      { rootMargin: '50px', threshold: 0.1 },
    );
    observer.observe(box.current);
    return () => observer.disconnect();
  }, [visible]);

  if (visible) return <>{children}</>;
  const Tag = inline ? 'span' : 'div';
  return (
    <Tag ref={(element: HTMLElement | null) => void (box.current = element)} className={inline ? 'qm-inline-block' : undefined}>
      <EditorPlaceholder text="Loading editor..." inline={inline} className={className} />
    </Tag>
  );
}
