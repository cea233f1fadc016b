import { cn } from '@quillmere/ui';
import { ChevronDown } from 'lucide-react';
import { useMemo, type SelectHTMLAttributes } from 'react';
import type { UploadDoc } from '../../model';
import { imageAddressOf } from '../../grading/AnsweredValueView';
import { shuffled } from '../inputRule';

/** A list shown in a shuffled order: drawn when the input mounts and again only when the list or the flag changes. */
export function useShuffledOnce<T>(list: readonly T[], shuffle: boolean): T[] {
  const key = JSON.stringify(list);
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the list's content, not its identity, decides
  return useMemo(() => (shuffle ? shuffled(list) : [...list]), [key, shuffle]);
}

/** Picture caps per `imageSize`, growing with the screen; "original" lifts the cap on wide screens. */
export const PICTURE_SIZES: Record<string, string> = {
  small: 'qm-max-h-24 qm-max-w-[8rem] md:qm-max-h-28 md:qm-max-w-[10rem]',
  medium: 'qm-max-h-36 qm-max-w-[12rem] md:qm-max-h-48 md:qm-max-w-[16rem]',
  large: 'qm-max-h-56 qm-max-w-[18rem] md:qm-max-h-72 md:qm-max-w-[26rem]',
  original: 'qm-max-w-full md:qm-max-w-none',
};

export const pictureSize = (size: unknown) => PICTURE_SIZES[typeof size === 'string' ? size : 'medium'] ?? PICTURE_SIZES.medium;

/** A picture named by an `uploadId`: the element's document with that id, else the id as its address. */
export function Picture({ uploadId, docs, size, alt, className }: { uploadId: unknown; docs: readonly UploadDoc[] | undefined; size: unknown; alt: string; className?: string }) {
  const src = imageAddressOf(uploadId, docs);
  if (!src) return null;
  return <img src={src} alt={alt} crossOrigin="anonymous" loading="lazy" className={cn('qm-rounded-md qm-object-contain', pictureSize(size), className)} />;
}

/** The drop-down of the match and blank questions: a plain list box in the kit's look. */
export function ChoiceSelect({ className, invalid, ...props }: SelectHTMLAttributes<HTMLSelectElement> & { invalid?: boolean }) {
  // The list is drawn by the page, not the system theme: no native arrow or shading, and a long
  // choice ends in an ellipsis before the kit's chevron. `className` places and sizes the field.
  return (
    <span className={cn('qm-relative qm-inline-flex', className)}>
      <select
        {...props}
        aria-invalid={invalid || undefined}
        className={cn(
          'qm-h-9 qm-w-full qm-min-w-0 qm-appearance-none qm-truncate qm-rounded-md qm-border qm-border-input qm-bg-background qm-pl-2 qm-pr-8 qm-text-sm qm-text-foreground qm-shadow-sm',
          'focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring disabled:qm-cursor-not-allowed disabled:qm-opacity-60',
          invalid && 'qm-border-destructive',
        )}
      />
      <ChevronDown aria-hidden className="qm-pointer-events-none qm-absolute qm-right-2 qm-top-1/2 qm-h-4 qm-w-4 -qm-translate-y-1/2 qm-text-muted-foreground" />
    </span>
  );
}
