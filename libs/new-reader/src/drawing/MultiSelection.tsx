import { grabRect } from '@quillmere/annotations';
import type { OverlayAnnotation, PathAnnotation, Rect } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { Group, Trash2 } from 'lucide-react';
import { useMemo } from 'react';
import { AudienceMenu } from '../notes/AudienceMenu';
import { audienceOptions, type Audience } from '../notes/audience';
import { barPlace, groupHint, multiBarOffer, shownAudience, withAudience } from './barRules';
import { groupPaths, unionRect } from './groupRules';
import { moveBy } from './overrides';
import { BAR_BUTTON, BAR_DELETE, BarDivider, SelectionBar, useViewer } from './SelectionBar';
import { useDrawingSession, type DrawingSessionValue } from './session';

type Item = OverlayAnnotation;
type Session = DrawingSessionValue<Item>;

const present = (item: Item | null): item is Item => !!item && !item.deleted;

/**
 * The items of the multiple selection as drawing mode shows them (its unsaved changes first, then
 * the store), without deleted ones, and moved by the group drag in progress unless `raw`.
 */
export function useMultiItems(raw = false): readonly Item[] {
  const session = useDrawingSession() as unknown as Session;
  // The store's items are read through the session; a new store list is a reason to read again.
  const annotations = useAppSelector(annotationsSelectors.getAnnotations);
  const { multi, multiDrag, overrides, itemNow } = session;
  return useMemo(() => {
    const items = multi.map((id) => itemNow(id)).filter(present);
    return !raw && multiDrag ? items.map((item) => moveBy(item, multiDrag.dx, multiDrag.dy)) : items;
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the overrides and the store list are what itemNow reads
  }, [multi, multiDrag, overrides, annotations, raw, itemNow]);
}

const onPage = (item: Item, pageNumber: number) => item.location?.pageNumber === pageNumber;
const frameOf = (item: Item, scale: number): Rect => {
  const frame = grabRect(item.type, item.data?.rect, item.data);
  return { x: frame.x * scale, y: frame.y * scale, width: frame.width * scale, height: frame.height * scale };
};
/** Room between an item and its outline, so a dot's outline does not sit on the dot. */
const OUTLINE_ROOM = 3;

export interface MultiSelectionProps {
  pageNumber: number;
  /** The overlay scale: item units to CSS pixels. */
  scale: number;
  /** The page's width on screen. */
  pageWidth: number;
}

/**
 * The multiple selection on one page: a dashed outline round each selected item here, and, on the
 * page of the first one, its bar: how many, who sees them, Group when they can be one drawing, and
 * Delete set apart.
 */
export function MultiSelection({ pageNumber, scale, pageWidth }: MultiSelectionProps) {
  const session = useDrawingSession() as unknown as Session;
  const items = useMultiItems();
  const viewer = useViewer();
  const dispatch = useAppDispatch();
  if (items.length < 2) return null;

  const here = items.filter((item) => onPage(item, pageNumber));
  if (!here.length) return null;
  const frames = here.map((item) => ({ id: item.id, frame: frameOf(item, scale) }));
  const showBar = onPage(items[0]!, pageNumber);
  const offer = multiBarOffer(items, viewer);
  const audience = shownAudience(items, viewer.cloudId);
  const count = items.length;

  const now = () => new Date().toISOString();
  const share = (next: Audience) => {
    const stamp = now();
    const changes = session.multi.flatMap((id) => {
      const anno = withAudience(session.itemNow(id), next, viewer, stamp);
      return anno ? [{ id, anno }] : [];
    });
    if (changes.length) session.writeMany(changes);
  };
  const group = () => {
    const writes = groupPaths(items as unknown as PathAnnotation[], now()) as unknown as { id: string; anno: Item | null }[];
    const kept = writes[0]?.id;
    session.writeMany(writes);
    session.setMulti([]);
    if (kept) dispatch(annotationsActions.setSelectedAnnotation(kept));
  };
  const remove = () => {
    session.writeMany(session.multi.map((id) => ({ id, anno: null })));
    session.setMulti([]);
  };

  const union = unionRect(frames.map((entry) => entry.frame))!;
  return (
    <>
      {frames.map(({ id, frame }) => (
        <div
          key={id}
          aria-hidden
          data-multi-outline={id}
          className="qm-pointer-events-none qm-absolute qm-rounded-sm"
          style={{
            left: frame.x - OUTLINE_ROOM,
            top: frame.y - OUTLINE_ROOM,
            width: frame.width + 2 * OUTLINE_ROOM,
            height: frame.height + 2 * OUTLINE_ROOM,
            border: '1.5px dashed #0284c7',
            zIndex: 185,
          }}
        />
      ))}
      {showBar && (
        <SelectionBar
          label={`${count} items selected`}
          dataName="data-multi-bar"
          place={barPlace(union, pageWidth)}
          note={viewer.isStudent && audience === 'class' ? 'Your teacher reviews these before the cloud sees them.' : undefined}
        >
          <span className="qm-px-1 qm-text-xs qm-font-semibold qm-text-slate-700">{`${count} selected`}</span>
          {offer.audience && (
            <AudienceMenu value={audience} options={audienceOptions(viewer.hasTeachers, audience, viewer.cloudId)} onChange={share} subject={`these ${count} items`} />
          )}
          {offer.group.ok && (
            <button type="button" className={BAR_BUTTON} title={groupHint(offer.group.recolours)} onClick={group}>
              <Group aria-hidden className="qm-h-4 qm-w-4" />
              Group
            </button>
          )}
          {offer.remove && (
            <>
              <BarDivider />
              <button type="button" className={BAR_DELETE} aria-label={`Delete ${count} items`} title="Delete (Del)" onClick={remove}>
                <Trash2 aria-hidden className="qm-h-4 qm-w-4" />
              </button>
            </>
          )}
        </SelectionBar>
      )}
    </>
  );
}
