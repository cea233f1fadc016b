import { useSyncExternalStore } from 'react';
import { mediaRatioOf, onMeasuredRatio } from './media';

/** A clip's shape, brought up to date when its player reports the video's own shape. */
export function useMediaRatio(data: { url?: string | null; variant?: string | null } | null | undefined): number | undefined {
  const url = data?.url ?? '';
  const variant = data?.variant;
  return useSyncExternalStore(
    (changed) => onMeasuredRatio(url, changed),
    () => mediaRatioOf(data ? { url, variant } : undefined),
  );
}
