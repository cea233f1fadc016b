import { useMediaQuery } from '@quillmere/common';
import { Button, Popover, PopoverAnchor, PopoverContent, PopoverTrigger, cn } from '@quillmere/ui';
import { Bell, BookCheck, MessageCircle, MessageSquareReply, Share2, Undo2, Sparkles, type LucideIcon } from 'lucide-react';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { bellLabel, bellNumber, bellView, describeGroup, targetLink, type NotificationGroup } from './parts';
import { setNotesReviewOpen } from './uiState';
import { useNotifications } from './useNotifications';

/** Windows this narrow show the list as a sheet across the whole width, under the bar. */
export const PHONE_QUERY = '(max-width: 639px)';

export interface NotificationBellProps {
  /** Inside a book: only what is about this book. */
  bookId?: string;
  className?: string;
  icon?: ReactNode;
  panelClassName?: string;
  /** The guided tours' name for the bell button. */
  tourTarget?: string;
}

const KIND_ICONS: Record<string, LucideIcon> = {
  NoteToReview: BookCheck,
  PostReply: MessageSquareReply,
  NoteComment: MessageCircle,
  CloudComment: MessageCircle,
  NoteShared: Share2,
  NoteSentBack: Undo2,
};

function RowText({ group, isNew, earlier }: { group: NotificationGroup; isNew: boolean; earlier: boolean }) {
  const { headline, details } = describeGroup(group);
  const Icon = KIND_ICONS[group.kind] ?? Sparkles;
  return (
    <>
      <span
        aria-hidden
        className={cn(
          'qm-mt-0.5 qm-flex qm-size-8 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full',
          earlier ? 'qm-bg-muted qm-text-muted-foreground' : 'qm-bg-primary/10 qm-text-primary',
        )}
      >
        <Icon className="qm-size-4" />
      </span>
      <span className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-0.5">
        <span className={cn('qm-flex qm-items-center qm-gap-2 qm-text-sm', earlier ? 'qm-font-medium' : 'qm-font-semibold')}>
          <span className="qm-min-w-0 qm-flex-1">{headline}</span>
          {isNew ? (
            <span className="qm-shrink-0 qm-rounded-full qm-bg-primary qm-px-1.5 qm-py-px qm-text-[0.6875rem] qm-font-semibold qm-leading-4 qm-text-primary-foreground">New</span>
          ) : null}
        </span>
        {details ? <span className="qm-line-clamp-2 qm-text-xs qm-text-muted-foreground">{details}</span> : null}
      </span>
    </>
  );
}

const ROW = 'qm-flex qm-w-full qm-items-start qm-gap-3 qm-rounded-md qm-px-3 qm-py-2.5 qm-text-left';
const PRESSABLE = `${ROW} hover:qm-bg-accent focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring`;

function Row({ group, isNew, earlier, close }: { group: NotificationGroup; isNew: boolean; earlier: boolean; close(): void }) {
  const text = <RowText group={group} isNew={isNew} earlier={earlier} />;
  const quiet = earlier ? 'qm-opacity-80' : undefined;
  if (group.kind === 'NoteToReview') {
    return (
      <li>
        <button type="button" className={cn(PRESSABLE, quiet)} onClick={() => setNotesReviewOpen(true)} data-notification-row="">
          {text}
        </button>
      </li>
    );
  }
  const link = targetLink(group.latest.target, group.latest.source);
  return (
    <li>
      {link ? (
        <Link to={link} className={cn(PRESSABLE, 'qm-text-foreground qm-no-underline', quiet)} onClick={close} data-notification-row="">
          {text}
        </Link>
      ) : (
        <div className={cn(ROW, quiet)} data-notification-row="">
          {text}
        </div>
      )}
    </li>
  );
}

/** Ids of items not yet seen: they keep their "New" mark while the list stays open. */
const unseenIds = (groups: readonly NotificationGroup[]) => groups.flatMap((group) => group.items.filter((item) => !item.seenAt).map((item) => item.id));

/**
 * The notification bell: on the home page everything, inside a book only what is about it. Its
 * list is a pop-over, or a sheet across a phone's width; a row goes where its news is dealt with.
 */
export function NotificationBell({ bookId, className, icon, panelClassName, tourTarget }: NotificationBellProps) {
  const { items, activeCount, failed, updatedAt, panelOpen, setPanelOpen, refresh } = useNotifications();
  const phone = useMediaQuery(PHONE_QUERY);
  const view = useMemo(() => bellView(items, activeCount, bookId), [items, activeCount, bookId]);
  const label = bellLabel(view.count);

  // What the feed loaded on opening has not seen stays new while the list is open; the copy held
  // from before may be older than what the server now knows.
  const [openedAt, setOpenedAt] = useState(0);
  const [held, setHeld] = useState<ReadonlySet<string>>(() => new Set());
  useEffect(() => {
    if (!panelOpen) setHeld((prev) => (prev.size ? new Set() : prev));
    else if (updatedAt >= openedAt) setHeld((prev) => new Set([...prev, ...unseenIds(view.fresh)]));
  }, [panelOpen, view.fresh, updatedAt, openedAt]);
  const isNew = (group: NotificationGroup) => group.isNew || group.items.some((item) => held.has(item.id));

  const close = () => setPanelOpen(false);
  const inBook = bookId !== undefined;
  const empty = view.fresh.length === 0 && view.earlier.length === 0;

  return (
    <Popover
      open={panelOpen}
      onOpenChange={(open) => {
        if (open) setOpenedAt(Date.now());
        setPanelOpen(open, bookId);
      }}
    >
      {phone ? <PopoverAnchor className="qm-pointer-events-none qm-fixed qm-inset-x-0 qm-top-0 qm-h-14" /> : null}
      <PopoverTrigger asChild>
        <Button type="button" variant="ghost" size="icon" className={cn('qm-relative', className)} aria-label={label} title={label} data-tour={tourTarget}>
          {icon ?? <Bell className="qm-h-5 qm-w-5" aria-hidden />}
          {view.count > 0 ? (
            <span
              aria-hidden
              data-bell-count=""
              className="qm-absolute qm-right-0.5 qm-top-0.5 qm-flex qm-h-4 qm-min-w-4 qm-items-center qm-justify-center qm-rounded-full qm-bg-destructive qm-px-1 qm-text-[0.625rem] qm-font-semibold qm-leading-none qm-text-destructive-foreground qm-ring-2 qm-ring-background"
            >
              {bellNumber(view.count)}
            </span>
          ) : null}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        align={phone ? 'start' : 'end'}
        sideOffset={phone ? 0 : 6}
        collisionPadding={phone ? 0 : 8}
        aria-label={inBook ? 'Notifications for this book' : 'Notifications'}
        className={cn(
          'qm-flex qm-max-h-[min(32rem,calc(100vh-5rem))] qm-flex-col qm-overflow-hidden qm-p-0',
          phone ? 'qm-w-screen qm-rounded-none qm-border-x-0' : 'qm-w-[360px]',
          panelClassName,
        )}
      >
        <h2 className="qm-m-0 qm-border-b qm-px-4 qm-py-3 qm-text-sm qm-font-semibold">{inBook ? 'Notifications for this book' : 'Notifications'}</h2>
        <div className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto qm-p-1">
          {failed ? (
            <div className="qm-flex qm-flex-col qm-items-start qm-gap-2 qm-px-3 qm-py-4" role="status">
              <p className="qm-m-0 qm-text-sm">Notifications couldn&apos;t be loaded.</p>
              <Button type="button" size="sm" variant="outline" onClick={() => void refresh()}>
                Try again
              </Button>
            </div>
          ) : empty ? (
            <p role="status" className="qm-m-0 qm-px-3 qm-py-6 qm-text-center qm-text-sm qm-text-muted-foreground">
              {inBook ? 'Nothing new in this book.' : 'Nothing new.'}
            </p>
          ) : (
            <>
              {view.fresh.length > 0 ? (
                <ul className="qm-m-0 qm-list-none qm-p-0" aria-label="New">
                  {view.fresh.map((group) => (
                    <Row key={group.key} group={group} isNew={isNew(group)} earlier={false} close={close} />
                  ))}
                </ul>
              ) : null}
              {view.earlier.length > 0 ? (
                <section aria-label="Earlier">
                  <h3 className="qm-m-0 qm-px-3 qm-pb-1 qm-pt-3 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">Earlier</h3>
                  <ul className="qm-m-0 qm-list-none qm-p-0">
                    {view.earlier.map((group) => (
                      <Row key={group.key} group={group} isNew={false} earlier close={close} />
                    ))}
                  </ul>
                </section>
              ) : null}
            </>
          )}
        </div>
        {inBook && view.elsewhere > 0 ? (
          <Link to="/" onClick={close} className="qm-block qm-border-t qm-px-4 qm-py-2.5 qm-text-sm qm-font-medium qm-text-primary hover:qm-underline">
            {view.elsewhere} more in your other books: see them on your clouds
          </Link>
        ) : null}
      </PopoverContent>
    </Popover>
  );
}
