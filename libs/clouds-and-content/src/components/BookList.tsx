import { closestCenter, DndContext, type DragEndEvent } from '@dnd-kit/core';
import { SortableContext, useSortable, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { Book } from '@quillmere/data';
import { Button } from '@quillmere/ui';
import { ArrowUpDown, Check, ChevronsDownUp, ChevronsUpDown, GripVertical } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { cloudCountText, collapsedIdsToSave, mayAddContent, reorderOffer, type CardUser } from '../model/cardModel';
import { CLOUD_DRAG_INSTRUCTIONS, createPickupEchoFilter, dragAnnouncements } from '../model/dragTexts';
import { moveCloud, type CloudsPageState } from '../model/layout';
import type { CloudWithBooks } from '../model/specialClouds';
import type { KnownUser } from '../assessments/classProgress';
import { CloudBookList } from './CloudBookList';
import { useCloudDisplayName } from './cloudDisplayName';
import { useDragSensors, verticalOnly } from './dnd';
import type { TileSize } from './Tile';

export interface BookListProps {
  clouds: readonly CloudWithBooks[];
  user: CardUser;
  users: readonly KnownUser[];
  settings: { tileSize: TileSize; hideTitle: boolean; layout: string };
  selectedCloudId: string | undefined;
  layout: CloudsPageState;
  layoutCanChange: boolean;
  updateCloudsPage: (fields: CloudsPageState) => void;
  /** The page's own actions beside the heading, given whether Reorder mode is on. */
  pageActions?: (arranging: boolean) => React.ReactNode;
  /** Opens the form that edits a cloud, for the cards whose cloud the user may edit. */
  onEditCloud?: (cloud: CloudWithBooks) => void;
  /** Opens the upload wizard for a card, for the cards the user may add content to. */
  onAddContent?: (cloud: CloudWithBooks) => void;
  /** Opens the content settings sheet of one of the user's uploads. */
  onContentSettings?: (book: Book) => void;
  /** A cloud a guided tour shows open for now, whatever the saved layout says. */
  tourCloudId?: string;
}

function SortableCard({ id, movable, name, children }: { id: string; movable: boolean; name: string; children: (tab: React.ReactNode) => React.ReactNode }) {
  // An open card with items cannot be picked up, but still gives way as another card passes.
  const { attributes, listeners, setNodeRef, transform, transition } = useSortable({ id, disabled: { draggable: !movable, droppable: false } });
  const tab = movable ? (
    <Button
      variant="outline"
      size="icon"
      aria-label={`Move ${name}`}
      title="Drag to move"
      className="qm-mt-0.5 qm-h-8 qm-w-8 qm-shrink-0 qm-cursor-grab qm-touch-none"
      {...attributes}
      {...listeners}
    >
      <GripVertical className="qm-h-4 qm-w-4" aria-hidden />
    </Button>
  ) : null;
  return (
    <li ref={setNodeRef} style={{ transform: CSS.Transform.toString(transform), transition }}>
      {children(tab)}
    </li>
  );
}

/** The page's cards with the heading, collapsing, and the Reorder mode. */
export function BookList({ clouds, user, users, settings, selectedCloudId, layout, layoutCanChange, updateCloudsPage, pageActions, onEditCloud, onAddContent, onContentSettings, tourCloudId }: BookListProps) {
  const displayName = useCloudDisplayName();
  const [collapsed, setCollapsed] = useState<Set<string>>(() => new Set(layout.collapsedCloudIds ?? []));
  const [arranging, setArranging] = useState(false);
  const beforeArranging = useRef<Set<string> | undefined>(undefined);
  const savedCollapsed = layout.collapsedCloudIds;

  // The collapsed set follows the layout, which may arrive late or change on another device.
  useEffect(() => {
    if (!arranging) setCollapsed(new Set(savedCollapsed ?? []));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the layout is compared by content, since each load makes a new list of the same ids
  }, [JSON.stringify(savedCollapsed)]);

  useEffect(() => {
    if (!selectedCloudId) return;
    setCollapsed((current) => {
      if (!current.has(selectedCloudId)) return current;
      const next = new Set(current);
      next.delete(selectedCloudId);
      return next;
    });
    document.getElementById(`${selectedCloudId}-card`)?.scrollIntoView?.({ block: 'start' });
  }, [selectedCloudId]);

  const ids = useMemo(() => clouds.map((cloud) => cloud.id), [clouds]);
  const changeCollapsed = (next: Set<string>) => {
    setCollapsed(next);
    if (!arranging) updateCloudsPage({ collapsedCloudIds: collapsedIdsToSave(next, ids, savedCollapsed) });
  };
  const toggle = (id: string) => {
    const next = new Set(collapsed);
    if (next.has(id)) next.delete(id);
    else next.add(id);
    changeCollapsed(next);
  };
  const allCollapsed = clouds.length > 0 && clouds.every((cloud) => collapsed.has(cloud.id));
  const offer = reorderOffer(clouds, user, layoutCanChange);
  const sensors = useDragSensors(4);

  const toggleArranging = () => {
    if (arranging) {
      setCollapsed(beforeArranging.current ?? new Set());
      setArranging(false);
    } else {
      beforeArranging.current = new Set(collapsed);
      setArranging(true);
    }
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!over) return;
    const next = moveCloud(ids, String(active.id), String(over.id));
    if (next.join() !== ids.join()) updateCloudsPage({ cloudIds: next });
  };

  const texts = dragAnnouncements({ ids, nameOf: (id) => clouds.find((cloud) => cloud.id === id)?.name, fallbackName: 'Cloud' });
  const [pickupEcho] = useState(createPickupEchoFilter);
  const idOf = (item: { id: string | number } | null | undefined) => (item ? String(item.id) : undefined);

  return (
    <div className="qm-mx-auto qm-flex qm-max-w-screen-2xl qm-flex-col qm-gap-4">
      <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-x-3 qm-gap-y-2">
        <h2 className="qm-text-2xl qm-font-bold qm-tracking-tight">My clouds</h2>
        <span className="qm-text-sm qm-text-muted-foreground">{cloudCountText(clouds.length)}</span>
        <div className="qm-ml-auto qm-flex qm-flex-wrap qm-items-center qm-justify-end qm-gap-2">
          {pageActions?.(arranging)}
          {offer.offered && (
            <Button variant={arranging ? 'default' : 'outline'} size="sm" title={offer.hint} aria-pressed={arranging} data-tour="library.reorder" onClick={toggleArranging}>
              {arranging ? <Check aria-hidden /> : <ArrowUpDown aria-hidden />}
              {arranging ? 'Done' : 'Reorder'}
            </Button>
          )}
          {clouds.length > 0 && (
            <Button variant="outline" size="sm" data-tour="library.collapseAll" onClick={() => changeCollapsed(allCollapsed ? new Set() : new Set(ids))}>
              {allCollapsed ? <ChevronsUpDown aria-hidden /> : <ChevronsDownUp aria-hidden />}
              {allCollapsed ? 'Expand all' : 'Collapse all'}
            </Button>
          )}
        </div>
      </div>
      {arranging && <p className="qm-rounded-md qm-border qm-border-primary/30 qm-bg-primary/5 qm-px-3 qm-py-2 qm-text-sm">{offer.hint}</p>}
      <DndContext
        sensors={sensors}
        collisionDetection={closestCenter}
        modifiers={[verticalOnly]}
        onDragEnd={onDragEnd}
        accessibility={{
          screenReaderInstructions: { draggable: CLOUD_DRAG_INSTRUCTIONS },
          announcements: {
            onDragStart: ({ active }) => {
              pickupEcho.pickedUp();
              return texts.onDragStart(String(active.id));
            },
            onDragOver: ({ active, over }) =>
              pickupEcho.isEcho(String(active.id), idOf(over)) ? undefined : texts.onDragOver(String(active.id), idOf(over)),
            onDragEnd: ({ active, over }) => texts.onDragEnd(String(active.id), idOf(over)),
            onDragCancel: ({ active }) => texts.onDragCancel(String(active.id)),
          },
        }}
      >
        <SortableContext items={ids} strategy={verticalListSortingStrategy}>
          <ul className="qm-flex qm-flex-col qm-gap-4">
            {clouds.map((cloud) => {
              const expanded = !collapsed.has(cloud.id) || cloud.id === tourCloudId;
              const empty = cloud.bookData.length === 0 && !(cloud.resources ?? []).some((r) => r.type !== 'Book');
              const movable = arranging && offer.cloudsCanMove && (!expanded || empty);
              return (
                <SortableCard key={cloud.id} id={cloud.id} movable={movable} name={displayName(cloud)}>
                  {(tab) => (
                    <div id={`${cloud.id}-card`}>
                      <CloudBookList
                        cloud={cloud}
                        cards={clouds}
                        user={user}
                        users={users}
                        selectedCloudId={selectedCloudId}
                        hideItemsInOtherClouds={layout.hideItemsInOtherClouds}
                        expanded={expanded}
                        arranging={arranging}
                        layout={settings.layout}
                        tileSize={settings.tileSize}
                        hideTitle={settings.hideTitle}
                        onToggle={() => toggle(cloud.id)}
                        onExpand={() => collapsed.has(cloud.id) && toggle(cloud.id)}
                        onEdit={onEditCloud && cloud.permissions?.canEdit && !arranging ? () => onEditCloud(cloud) : undefined}
                        onContentSettings={onContentSettings}
                        onAddContent={onAddContent && !arranging && user.role !== 'Student' && mayAddContent(cloud, user) ? () => onAddContent(cloud) : undefined}
                        dragTab={tab}
                      />
                    </div>
                  )}
                </SortableCard>
              );
            })}
          </ul>
        </SortableContext>
      </DndContext>
    </div>
  );
}
