import { writeReturnPosition } from '@quillmere/assessment-components/model';

/** The home page's scroll container, whose vertical scroll a return position keeps. */
export const HOME_SCROLL_CONTAINER_ID = 'scroll-container';

const scrollTopOf = (id: string) => document.getElementById(id)?.scrollTop ?? 0;

/**
 * Before a tile opens its assessment: inside a cloud's assessments (an element carrying
 * `data-assessment-cloud-id`), the place to come back to is stored; elsewhere any stored one is
 * removed.
 */
export function rememberTileOrigin(tile: Element | null, assessmentId: string): void {
  const area = tile?.closest<HTMLElement>('[data-assessment-cloud-id]');
  if (!area) return writeReturnPosition(assessmentId, undefined);
  const selected = area.dataset.assessmentSelectedCloud;
  writeReturnPosition(assessmentId, {
    cloudId: area.dataset.assessmentCloudId ?? '',
    cloudName: area.dataset.assessmentCloudName ?? '',
    containerPosition: scrollTopOf(HOME_SCROLL_CONTAINER_ID),
    cloudPosition: area.scrollLeft,
    ...(selected ? { selectedCloudId: selected } : {}),
  });
}

/** Before the class progress opens an assessment: the cloud, and the page's scroll. */
export function rememberProgressOrigin(assessmentId: string, cloud: { id: string; name: string }, selectedCloudId: string | undefined): void {
  writeReturnPosition(assessmentId, {
    cloudId: cloud.id,
    cloudName: cloud.name,
    containerPosition: scrollTopOf(HOME_SCROLL_CONTAINER_ID),
    cloudPosition: 0,
    ...(selectedCloudId ? { selectedCloudId } : {}),
  });
}

const enc = encodeURIComponent;
export const assessmentRoute = (assessmentId: string) => `/assessment/${enc(assessmentId)}`;
export const attemptGradingRoute = (assessmentId: string, studentId: string, attemptId: string) =>
  `/assessment/${enc(assessmentId)}/grade/users/${enc(studentId)}/attempts/${enc(attemptId)}`;
