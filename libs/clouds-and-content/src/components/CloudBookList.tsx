import { closestCenter, DndContext, type DragEndEvent } from '@dnd-kit/core';
import { horizontalListSortingStrategy, rectSortingStrategy, SortableContext, useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { Book } from '@quillmere/data';
import { Button, cn, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';
import { BookCheck, ChevronDown, ChevronRight, Cloud, GripVertical, MoreHorizontal, Pencil, Plus } from 'lucide-react';
import { useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { CardAssessments } from '../assessments/CardAssessments';
import type { KnownUser } from '../assessments/classProgress';
import { TeacherOverview } from '../assessments/TeacherOverview';
import {
  bookOrderUpdate,
  canChangeBookOrder,
  cardCounts,
  cardSummary,
  emptyCardText,
  mayAddContent,
  mayViewClassProgress,
  notesToReviewIn,
  studentsText,
  toReviewLabel,
  visibleBooks,
  type CardUser,
} from '../model/cardModel';
import { BOOK_DRAG_INSTRUCTIONS, createPickupEchoFilter, dragAnnouncements } from '../model/dragTexts';
import { moveCloud } from '../model/layout';
import { isMyContent, isMyPurchasesCard, type CloudWithBooks } from '../model/specialClouds';
import { useCloudDisplayName } from './cloudDisplayName';
import { NotesToReviewContext, useCloudsAndContentActions } from './contexts';
import { horizontalOnly, useDragSensors } from './dnd';
import { ScrollShelf } from './ScrollShelf';
import { Tile, type TileSize } from './Tile';

export interface CloudBookListProps {
  cloud: CloudWithBooks;
  cards: readonly CloudWithBooks[];
  user: CardUser;
  users: readonly KnownUser[];
  selectedCloudId?: string;
  hideItemsInOtherClouds: boolean | undefined;
  expanded: boolean;
  arranging: boolean;
  layout: 'grid' | 'list' | (string & {});
  tileSize: TileSize;
  hideTitle: boolean;
  onToggle: () => void;
  /** Opens the card: choosing one of its views does. */
  onExpand?: () => void;
  /** Opens the cloud's edit form; given only when the user may edit the cloud. */
  onEdit?: () => void;
  /** Opens the upload wizard for this card; given only when the user may add content here. */
  onAddContent?: () => void;
  /** Opens the content settings sheet of one of the user's uploads. */
  onContentSettings?: (book: Book) => void;
  /** The cloud's drag tab, given by the page's list while arranging. */
  dragTab?: ReactNode;
}

function SortableTile({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  const { attributes, listeners, setNodeRef, transform, transition } = useSortable({ id });
  return (
    <div ref={setNodeRef} style={{ transform: CSS.Transform.toString(transform), transition }} className="qm-relative">
      <div className="qm-opacity-70">{children}</div>
      <Button
        variant="outline"
        size="icon"
        className="qm-absolute qm-left-1 qm-top-1 qm-z-10 qm-h-7 qm-w-7 qm-cursor-grab qm-touch-none qm-bg-background/90 qm-shadow-sm"
        aria-label={`Move ${title || 'Book'}`}
        {...attributes}
        {...listeners}
      >
        <GripVertical className="qm-h-4 qm-w-4" aria-hidden />
      </Button>
    </div>
  );
}

/** One cloud's card: its heading and, when open, its shelf of tiles. */
export function CloudBookList(props: CloudBookListProps) {
  const {
    cloud,
    cards,
    user,
    users,
    selectedCloudId,
    hideItemsInOtherClouds,
    expanded,
    arranging,
    layout,
    tileSize,
    hideTitle,
    onToggle,
    onExpand,
    onEdit,
    onAddContent,
    onContentSettings,
    dragTab,
  } = props;
  const actions = useCloudsAndContentActions();
  const name = useCloudDisplayName()(cloud);
  const review = useContext(NotesToReviewContext);
  const toReview = arranging ? 0 : notesToReviewIn(cloud, user, review?.waiting);
  const mayReorderBooks = arranging && canChangeBookOrder(cloud, user) && !isMyContent(cloud);
  const shown = useMemo(
    () => (mayReorderBooks ? cloud.bookData : visibleBooks(cloud, cards, hideItemsInOtherClouds)),
    [mayReorderBooks, cloud, cards, hideItemsInOtherClouds],
  );

  // The order on screen: set at once by a drop, put back when the server refuses it.
  const [order, setOrder] = useState<string[] | undefined>(undefined);
  useEffect(() => setOrder(undefined), [cloud.bookData]);
  const byId = useMemo(() => new Map(cloud.bookData.map((book) => [book.id, book] as const)), [cloud.bookData]);
  const ordered: Book[] = order ? order.map((id) => byId.get(id)).filter((book): book is Book => !!book) : shown;
  const latestOrder = useRef<string[] | undefined>(undefined);

  // Each group of the card reports its assessments, which then get no stand-alone tile.
  const [groupIds, setGroupIds] = useState<ReadonlyMap<string, readonly string[]>>(new Map());
  const onGroupIds = useCallback((groupId: string, ids: readonly string[]) => {
    setGroupIds((held) => {
      if ((held.get(groupId) ?? []).join() === ids.join()) return held;
      const next = new Map(held);
      if (ids.length > 0) next.set(groupId, ids);
      else next.delete(groupId);
      return next;
    });
  }, []);
  const grouped = useMemo(() => new Set([...groupIds.values()].flat()), [groupIds]);
  const counts = cardCounts({ cloud, shownBooks: shown, arranging: mayReorderBooks, groupAssessmentIds: groupIds, users });
  const classProgress = mayViewClassProgress(cloud, user);
  const [view, setView] = useState<'content' | 'progress'>('content');
  useEffect(() => setView('content'), [cloud.id, user.role, arranging]);
  const chooseView = (next: 'content' | 'progress') => {
    setView(next);
    onExpand?.();
  };
  const summary = cardSummary(counts);
  const addable = mayAddContent(cloud, user);
  const empty = counts.items === 0;
  const teacherClass = mayViewClassProgress(cloud, user) || (user.role === 'Teacher' && !isMyContent(cloud) && !isMyPurchasesCard(cloud));
  const sensors = useDragSensors(5);
  const [pickupEcho] = useState(createPickupEchoFilter);
  const ids = ordered.map((book) => book.id);

  const onDragEnd = async ({ active, over }: DragEndEvent) => {
    const next = moveCloud(ids, String(active.id), over ? String(over.id) : undefined);
    if (next.join() === ids.join()) return;
    const previous = ids;
    setOrder(next);
    latestOrder.current = next;
    let saved: boolean;
    try {
      const result = (await actions.updateCloud(bookOrderUpdate(cloud, next))) as { meta?: { requestStatus?: string } } | undefined;
      saved = result?.meta?.requestStatus !== 'rejected';
    } catch {
      saved = false;
    }
    if (!saved && latestOrder.current === next) {
      setOrder(previous);
      actions.notify('Order not saved', `The new order of ${name} couldn’t be saved, so the books are back where they were.`);
    }
  };

  const tile = (book: Book) => (
    <Tile
      key={book.id}
      book={book}
      size={tileSize}
      hideTitle={hideTitle}
      arranging={arranging}
      showSettings={!!user.id && book.owner === user.id && !isMyPurchasesCard(cloud)}
      mayRemoveFromCloud={!!cloud.permissions?.canRemoveContent}
      // A tile of My Content opens its settings, not the reader.
      onOpen={() => (isMyContent(cloud) && onContentSettings ? onContentSettings(book) : void actions.tileClick(book, cloud))}
      onSettings={onContentSettings ? () => onContentSettings(book) : undefined}
      onRemoveFromCloud={async () => {
        try {
          await actions.removeBookFromCloud({ cloudId: cloud.id, book });
          return true;
        } catch {
          return false;
        } finally {
          actions.refresh();
        }
      }}
    />
  );

  const tiles = mayReorderBooks ? (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      modifiers={layout === 'list' ? [horizontalOnly] : []}
      onDragEnd={(event) => void onDragEnd(event)}
      accessibility={{
        screenReaderInstructions: { draggable: BOOK_DRAG_INSTRUCTIONS },
        announcements: bookAnnouncements(ids, byId, name, pickupEcho),
      }}
    >
      <SortableContext items={ids} strategy={layout === 'list' ? horizontalListSortingStrategy : rectSortingStrategy}>
        {ordered.map((book) => (
          <SortableTile key={book.id} id={book.id} title={book.title}>
            {tile(book)}
          </SortableTile>
        ))}
      </SortableContext>
    </DndContext>
  ) : (
    ordered.map(tile)
  );

  const summaryText = empty ? emptyCardText(cloud, addable) : summary || (teacherClass ? studentsText(counts.students) : '');
  return (
    <section
      className="qm-rounded-xl qm-border qm-bg-card qm-text-card-foreground qm-shadow-sm"
      aria-label={name}
      data-testid="cloud-card"
      data-cloud-id={cloud.id}
      data-tour={[empty ? 'library.emptyCloud' : 'library.cloud', isMyContent(cloud) ? 'library.myContent' : ''].filter(Boolean).join(' ')}
    >
      <header className="qm-flex qm-items-start qm-gap-2 qm-px-3 qm-py-2 sm:qm-px-4">
        {dragTab}
        <div className="qm-flex qm-min-w-0 qm-flex-col">
          {empty ? (
            <h3 className="qm-flex qm-min-w-0 qm-items-center qm-gap-2 qm-px-2 qm-py-1.5 qm-text-base qm-font-semibold">
              <Cloud className="qm-h-5 qm-w-5 qm-shrink-0 qm-text-primary" aria-hidden />
              <span className="qm-truncate">{name}</span>
            </h3>
          ) : (
            <Button
              variant="ghost"
              aria-expanded={expanded}
              data-tour="library.cloudToggle"
              onClick={onToggle}
              className="qm-h-auto qm-min-w-0 qm-justify-start qm-gap-2 qm-self-start qm-px-2 qm-py-1.5 qm-text-base qm-font-semibold"
            >
              {expanded ? (
                <ChevronDown className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground" aria-hidden />
              ) : (
                <ChevronRight className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground" aria-hidden />
              )}
              <Cloud className="qm-h-5 qm-w-5 qm-shrink-0 qm-text-primary" aria-hidden />
              <span className="qm-truncate">{name}</span>
            </Button>
          )}
          {/* Under the name: past the chevron and the cloud icon. */}
          {toReview > 0 && review ? (
            <div className={cn('qm-flex qm-flex-wrap qm-items-center qm-gap-x-3 qm-gap-y-1 qm-pb-1 qm-pr-2', empty ? 'qm-pl-9' : 'qm-pl-[3.75rem]')}>
              {summaryText && <p className="qm-text-sm qm-text-muted-foreground">{summaryText}</p>}
              <Button
                variant="outline"
                size="sm"
                className="qm-h-6 qm-gap-1 qm-rounded-full qm-px-2 qm-text-xs [&_svg]:qm-size-3.5"
                aria-label={toReviewLabel(toReview, name)}
                title={toReviewLabel(toReview, name)}
                data-to-review=""
                onClick={() => review.open(cloud.id)}
              >
                <BookCheck aria-hidden />
                To review
                <span aria-hidden className="qm-rounded-full qm-bg-primary qm-px-1.5 qm-text-[0.6875rem] qm-font-semibold qm-leading-4 qm-text-primary-foreground">
                  {toReview}
                </span>
              </Button>
            </div>
          ) : (
            summaryText && <p className={cn('qm-pb-1 qm-pr-2 qm-text-sm qm-text-muted-foreground', empty ? 'qm-pl-9' : 'qm-pl-[3.75rem]')}>{summaryText}</p>
          )}
        </div>
        {classProgress && !arranging && (
          <ToggleGroup
            type="single"
            value={view}
            onValueChange={(next) => next && chooseView(next as 'content' | 'progress')}
            aria-label="Cloud view"
            className="qm-ml-auto qm-shrink-0 qm-py-1.5"
          >
            <ToggleGroupItem value="content" size="sm" className="qm-h-7 qm-px-2.5 qm-text-xs">
              Content
            </ToggleGroupItem>
            <ToggleGroupItem value="progress" size="sm" className="qm-h-7 qm-px-2.5 qm-text-xs">
              Class progress
            </ToggleGroupItem>
          </ToggleGroup>
        )}
        {(onEdit || onAddContent) && (
          <div className="qm-ml-auto qm-flex qm-shrink-0 qm-items-center qm-gap-1">
            {onAddContent && (
              <Button variant="outline" size="sm" className="qm-hidden md:qm-inline-flex" onClick={onAddContent}>
                <Plus aria-hidden />
                Add content
              </Button>
            )}
            {/* On a narrow screen the actions menu carries "Add content" as well. */}
            <DropdownMenu>
              <DropdownMenuTrigger asChild>
                <Button
                  variant="ghost"
                  size="icon"
                  className={cn('qm-h-8 qm-w-8', !onEdit && 'md:qm-hidden')}
                  aria-label={`Actions for ${name}`}
                  data-tour="library.cloudActions"
                >
                  <MoreHorizontal className="qm-h-4 qm-w-4" aria-hidden />
                </Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent align="end">
                {onAddContent && (
                  <DropdownMenuItem className="md:qm-hidden" onSelect={onAddContent}>
                    <Plus aria-hidden />
                    Add content
                  </DropdownMenuItem>
                )}
                {onEdit && (
                  <DropdownMenuItem onSelect={onEdit}>
                    <Pencil aria-hidden />
                    Edit
                  </DropdownMenuItem>
                )}
              </DropdownMenuContent>
            </DropdownMenu>
          </div>
        )}
      </header>
      {expanded && !empty && (
        <div className="qm-border-t qm-px-4 qm-pb-4 qm-pt-3 sm:qm-px-5">
          {view === 'progress' && (
            <TeacherOverview cloud={{ ...cloud, name }} knownUsers={users} currentUserId={user.id} selectedCloudId={selectedCloudId} />
          )}
          {view === 'content' && counts.assessments > 0 && (
            <CardAssessments
              cloud={cloud}
              cloudName={name}
              selectedCloudId={selectedCloudId}
              grouped={grouped}
              count={counts.assessments}
              size={tileSize === 'small' ? 'small' : tileSize === 'large' ? 'large' : 'medium'}
              hideTitle={hideTitle}
              listLayout={layout === 'list'}
              onGroupIds={onGroupIds}
              onViewProgress={classProgress ? () => chooseView('progress') : undefined}
            />
          )}
          {view === 'content' && counts.books > 0 && counts.assessments > 0 && (
            <h4 className="qm-m-0 qm-mb-2 qm-mt-3 qm-flex qm-items-center qm-gap-2 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">
              Items
              <span className="qm-rounded-full qm-bg-muted qm-px-1.5 qm-py-px qm-text-[0.7rem] qm-font-semibold qm-normal-case qm-tracking-normal">{counts.books}</span>
            </h4>
          )}
          {view === 'content' &&
            counts.books > 0 &&
            (layout === 'list' ? (
              <ScrollShelf id={`${cloud.id}-inner-container`} label={name} dragEnabled={!arranging}>
                {tiles}
              </ScrollShelf>
            ) : (
              <div id={`${cloud.id}-inner-container`} className="qm-flex qm-flex-wrap qm-gap-4">
                {tiles}
              </div>
            ))}
        </div>
      )}
    </section>
  );
}

function bookAnnouncements(ids: string[], byId: Map<string, Book>, cloudName: string, pickupEcho: ReturnType<typeof createPickupEchoFilter>) {
  const texts = dragAnnouncements({ ids, nameOf: (id) => byId.get(id)?.title, fallbackName: 'Book', containerName: cloudName });
  return {
    onDragStart: ({ active }: { active: { id: string | number } }) => {
      pickupEcho.pickedUp();
      return texts.onDragStart(String(active.id));
    },
    onDragOver: ({ active, over }: { active: { id: string | number }; over: { id: string | number } | null }) => {
      const overId = over ? String(over.id) : undefined;
      return pickupEcho.isEcho(String(active.id), overId) ? undefined : texts.onDragOver(String(active.id), overId);
    },
    onDragEnd: ({ active, over }: { active: { id: string | number }; over: { id: string | number } | null }) =>
      texts.onDragEnd(String(active.id), over ? String(over.id) : undefined),
    onDragCancel: ({ active }: { active: { id: string | number } }) => texts.onDragCancel(String(active.id)),
  };
}
