/** Session-storage key of the place on the home page an assessment was opened from. */
export const ASSESSMENT_ORIGIN_KEY_PREFIX = 'assessment-origin:';

export interface AssessmentReturnPosition {
  cloudId: string;
  cloudName: string;
  /** Vertical scroll of the home page's scroll container. */
  containerPosition: number;
  /** Horizontal scroll of the cloud's assessment row. */
  cloudPosition: number;
  selectedCloudId?: string;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem' | 'removeItem'>;

const sessionStore = (): Storage | undefined => {
  try {
    return globalThis.sessionStorage;
  } catch {
    return undefined;
  }
};

/** A stored value counts only when its ids are texts and both positions finite numbers. */
export function parseReturnPosition(text: string | null | undefined): AssessmentReturnPosition | undefined {
  if (!text) return undefined;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (typeof value !== 'object' || value === null) return undefined;
  const { cloudId, cloudName, containerPosition, cloudPosition, selectedCloudId } = value as Record<string, unknown>;
  if (typeof cloudId !== 'string' || typeof cloudName !== 'string') return undefined;
  if (typeof containerPosition !== 'number' || !Number.isFinite(containerPosition)) return undefined;
  if (typeof cloudPosition !== 'number' || !Number.isFinite(cloudPosition)) return undefined;
  return { cloudId, cloudName, containerPosition, cloudPosition, ...(typeof selectedCloudId === 'string' ? { selectedCloudId } : {}) };
}

/** The stored return position of an assessment; unusable storage reads as none. */
export function readReturnPosition(assessmentId: string, storage: Storage | undefined = sessionStore()): AssessmentReturnPosition | undefined {
  try {
    return parseReturnPosition(storage?.getItem(ASSESSMENT_ORIGIN_KEY_PREFIX + assessmentId));
  } catch {
    return undefined;
  }
}

/** Stores the return position, or removes it when there is none; unusable storage is ignored. */
export function writeReturnPosition(
  assessmentId: string,
  position: AssessmentReturnPosition | undefined,
  storage: Storage | undefined = sessionStore(),
): void {
  try {
    const key = ASSESSMENT_ORIGIN_KEY_PREFIX + assessmentId;
    if (position) storage?.setItem(key, JSON.stringify(position));
    else storage?.removeItem(key);
  } catch {
    // Private browsing and full storage: navigation works all the same, only Back loses its place.
  }
}
