import type { Book } from '@quillmere/data';
import { useIsBookCached, useIsOnline } from '@quillmere/fetch-wrapper';
import { isVessa } from '@quillmere/vessa-api';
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
  onRemoveFromCloud: () => Promise<boolean>;
  style?: CSSProperties;
}

/** A book tile: its cover, type, offline state and the details dialog. */
export function Tile({ book, size, hideTitle, arranging, showSettings, mayRemoveFromCloud, onOpen, onRemoveFromCloud }: TileProps) {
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

  return (
    <div className={`qm-flex qm-flex-col qm-gap-1 ${COVER_WIDTH[size] ?? COVER_WIDTH.medium}`} data-testid="tile" data-book-id={book.id}>
      <button
        type="button"
        className={`qm-relative qm-aspect-[3/4] qm-w-full qm-overflow-hidden qm-rounded ${available ? '' : 'qm-opacity-50 qm-cursor-not-allowed'}`}
        aria-disabled={!available}
        aria-label={book.title || 'Book'}
        onClick={() => {
          if (available && !arranging) onOpen();
        }}
      >
        {cover && !coverFailed ? (
          <CoverImage src={cover} alt={book.title} className="qm-h-full qm-w-full qm-object-cover" onError={() => setCoverFailed(true)} />
        ) : (
          <span className="qm-flex qm-h-full qm-items-center qm-justify-center qm-bg-gray-100 qm-p-2 qm-text-center">{book.title}</span>
        )}
        {!available && (
          <span className="qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center" aria-label="Locked" role="img">
            🔒
          </span>
        )}
        {offlineBlocked && <span className="qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center qm-bg-gray-500/70 qm-text-white">Unavailable offline</span>}
      </button>
      {!hideTitle && <span className="qm-line-clamp-2 qm-text-sm">{book.title}</span>}
      <div className="qm-flex qm-items-center qm-gap-1 qm-text-xs">
        <span>{tileLabel(type)}</span>
        {cached.isCached && (
          <span title="Available offline" role="img" aria-label="Available offline">
            ⛁
          </span>
        )}
        {showSettings && <span aria-label="Content settings" role="img" title="Content settings">⚙</span>}
        <button type="button" className="qm-ml-auto" aria-label={`About ${book.title}`} onClick={() => setDetails(true)}>
          …
        </button>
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
