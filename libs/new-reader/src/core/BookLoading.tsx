import { useState } from 'react';
import { loadingStage } from './loadingStage';

export interface LoadingBook {
  title?: string;
  author?: string;
  coverUrl?: string;
}

export function BookLoading({
  book,
  progress,
  onCancel,
}: {
  book?: LoadingBook;
  progress?: number;
  onCancel?: () => void;
}) {
  const stage = loadingStage(progress);
  const [coverState, setCoverState] = useState<'loading' | 'loaded' | 'failed'>('loading');
  const initial = (book?.title?.trim()[0] ?? '').toUpperCase();
  const label = book?.title ? `Opening ${book.title}` : 'Opening the book';
  return (
    <div className="qm-book-loading" style={{ margin: 'auto', display: 'grid', justifyItems: 'center', gap: 12, padding: 24 }}>
      <div style={{ position: 'relative', width: 120, height: 160 }}>
        {coverState !== 'loaded' && (
          <div
            aria-hidden
            style={{ position: 'absolute', inset: 0, display: 'grid', placeItems: 'center', borderRadius: 8, background: 'rgba(90, 110, 160, 0.25)', fontSize: 48 }}
          >
            {initial}
          </div>
        )}
        {book?.coverUrl && coverState !== 'failed' && (
          <img
            src={book.coverUrl}
            alt=""
            onLoad={() => setCoverState('loaded')}
            onError={() => setCoverState('failed')}
            style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', objectFit: 'cover', borderRadius: 8, opacity: coverState === 'loaded' ? 1 : 0, transition: 'opacity 300ms' }}
          />
        )}
      </div>
      {book?.title && (
        <div style={{ fontWeight: 600, display: '-webkit-box', WebkitLineClamp: 2, WebkitBoxOrient: 'vertical', overflow: 'hidden' }}>{book.title}</div>
      )}
      {book?.author && <div style={{ whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' }}>{book.author}</div>}
      <div>{stage.text}</div>
      <div
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={stage.percent}
        style={{ width: 240, height: 6, borderRadius: 3, background: 'rgba(128,128,128,0.3)', overflow: 'hidden' }}
      >
        <div
          className={stage.percent === undefined ? 'qm-book-loading-sweep' : undefined}
          style={{ height: '100%', width: stage.percent === undefined ? '30%' : `${stage.percent}%`, background: 'currentColor' }}
        />
      </div>
      {stage.percent !== undefined && <div>{stage.percent}%</div>}
      <button type="button" onClick={onCancel}>
        Cancel
      </button>
    </div>
  );
}
