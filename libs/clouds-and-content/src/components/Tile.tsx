import type { Book } from '@quillmere/data';
import { useIsBookCached, useIsOnline } from '@quillmere/fetch-wrapper';
import { Badge, Button, cn } from '@quillmere/ui';
import { isVessa } from '@quillmere/vessa-api';
import { Ellipsis, HardDrive, Lock, Settings } from 'lucide-react';
import { useState, type CSSProperties } from 'react';
import { contentUrlOf, getImage, isBookAvailable, tileLabel, tileTypeOf } from '../model/tileModel';
import { CoverImage } from './CoverImage';
import { DetailsDialog } from './DetailsDialog';

export type TileSize = 'small' | 'medium' | 'large' | (string & {});

const COVER_WIDTH: Record<string, string> = {
  small: 'qm-w-[5rem] lg:qm-w-[7rem]',
  medium: 'qm-w-[7rem] lg:qm-w-[9rem]',
  large: 'qm-w-[11rem]',
};

export interface TileProps {
  book: Book;
  size: TileSize;
  hideTitle: boolean;
  arranging: boolean;
  /** The tile is one of the user's uploads shown outside "My Purchases". */
  showSettings: boolean;
  mayRemoveFromCloud: boolean;
  onOpen: () => void;
  /** Opens the content settings sheet of one of the user's uploads. */
  onSettings?: () => void;
  onRemoveFromCloud: () => Promise<boolean>;
  style?: CSSProperties;
}

/** A book tile: its cover, type, offline state and the details dialog. */
export function Tile({ book, size, hideTitle, arranging, showSettings, mayRemoveFromCloud, onOpen, onSettings, onRemoveFromCloud }: TileProps) {
  const [coverFailed, setCoverFailed] = useState(false);
  const [details, setDetails] = useState(false);
  const online = useIsOnline();
  const contentUrl = contentUrlOf(book);
  const type = tileTypeOf(book);
  const isWeb = type === 'WEB';
  const cached = useIsBookCached(isWeb ? undefined : contentUrl);
  const available = isBookAvailable(book);
  const cover = getImage(book);
  const offlineBlocked = isVessa() && !isWeb && available && !online && !cached.isCached;
  const title = book.title || 'Book';

  return (
    <div className={cn('qm-flex qm-shrink-0 qm-flex-col qm-gap-1.5', COVER_WIDTH[size] ?? COVER_WIDTH.medium)} data-testid="tile" data-book-id={book.id}>
      <button
        type="button"
        className={cn(
          'qm-group qm-relative qm-block qm-aspect-[3/4] qm-w-full qm-overflow-hidden qm-rounded-md qm-bg-muted qm-shadow-sm qm-ring-1 qm-ring-black/5 qm-transition-shadow',
          'focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring focus-visible:qm-ring-offset-2',
          available ? 'hover:qm-shadow-md' : 'qm-cursor-not-allowed',
        )}
        aria-disabled={!available}
        aria-label={title}
        data-tour="library.bookTile"
        onClick={() => {
          if (available && !arranging) onOpen();
        }}
      >
        {cover && !coverFailed ? (
          <CoverImage
            src={cover}
            alt={book.title}
            className={cn('qm-absolute qm-inset-0 qm-h-full qm-w-full qm-object-cover', !available && 'qm-opacity-50')}
            onError={() => setCoverFailed(true)}
          />
        ) : (
          <span
            className={cn(
              'qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center qm-bg-gradient-to-b qm-from-primary-100 qm-to-primary-200 qm-p-2 qm-text-center qm-text-sm qm-font-semibold qm-text-primary-900',
              !available && 'qm-opacity-50',
            )}
          >
            <span className="qm-line-clamp-5 qm-break-words">{book.title}</span>
          </span>
        )}
        {!available && (
          <span className="qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center" aria-label="Locked" role="img">
            <span className="qm-rounded-full qm-bg-background/90 qm-p-2 qm-shadow">
              <Lock className="qm-h-5 qm-w-5 qm-text-muted-foreground" aria-hidden />
            </span>
          </span>
        )}
        {offlineBlocked && (
          <span className="qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center qm-bg-gray-600/75 qm-p-2 qm-text-center qm-text-xs qm-font-semibold qm-text-white">
            Unavailable offline
          </span>
        )}
      </button>
      {!hideTitle && <span className="qm-line-clamp-2 qm-text-sm qm-font-medium qm-leading-snug">{book.title}</span>}
      <div className="qm-flex qm-min-w-0 qm-items-center qm-gap-1">
        <Badge variant="outline" className="qm-truncate qm-bg-background qm-px-1.5 qm-font-medium qm-text-muted-foreground">
          {tileLabel(type)}
        </Badge>
        {cached.isCached && (
          <span title="Available offline" role="img" aria-label="Available offline" className="qm-text-secondary">
            <HardDrive className="qm-h-4 qm-w-4" aria-hidden />
          </span>
        )}
        {showSettings &&
          (onSettings && !arranging ? (
            <Button
              variant="ghost"
              size="icon"
              className="qm-h-7 qm-w-7 qm-shrink-0 qm-text-muted-foreground"
              aria-label={`Content settings for ${title}`}
              title="Content settings"
              onClick={onSettings}
            >
              <Settings className="qm-h-4 qm-w-4" aria-hidden />
            </Button>
          ) : (
            <span aria-label="Content settings" role="img" title="Content settings" className="qm-text-muted-foreground">
              <Settings className="qm-h-4 qm-w-4" aria-hidden />
            </span>
          ))}
        <Button
          variant="ghost"
          size="icon"
          className="qm-ml-auto qm-h-7 qm-w-7 qm-shrink-0 qm-text-muted-foreground"
          aria-label={`About ${book.title}`}
          data-tour="library.tileMenu"
          title={`About ${book.title}`}
          onClick={() => setDetails(true)}
        >
          <Ellipsis className="qm-h-4 qm-w-4" aria-hidden />
        </Button>
      </div>
      {details && (
        <DetailsDialog
          book={book}
          typeLabel={tileLabel(type)}
          isWeb={isWeb}
          contentUrl={contentUrl}
          isCached={cached.isCached}
          refreshCached={cached.refresh}
          mayRemoveFromCloud={mayRemoveFromCloud}
          onRemoveFromCloud={onRemoveFromCloud}
          onClose={() => setDetails(false)}
        />
      )}
    </div>
  );
}
