import { clsx, type ClassValue } from 'clsx';
import { extendTailwindMerge } from 'tailwind-merge';

/** The prefix every utility class of the kit carries; it matches the Tailwind preset. */
export const CLASS_PREFIX = 'qm-';

/**
 * A tailwind-merge that knows the "qm-" prefix. Without the prefix setting it would treat
 * "qm-p-2" and "qm-p-4" as unrelated classes and keep both, so a caller's class name could
 * never override the kit's own.
 */
export const twMerge = extendTailwindMerge({ prefix: CLASS_PREFIX });

/** Joins class lists without resolving conflicts. */
export const cx = clsx;

/** Joins class lists and lets later "qm-" utilities win over earlier ones of the same group. */
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}

export { cva, type VariantProps } from 'class-variance-authority';
