import { Button, cn } from '@quillmere/ui';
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
    <div className="qm-book-loading qm-m-auto qm-grid qm-max-w-xs qm-justify-items-center qm-gap-3 qm-p-6 qm-text-center">
      <div className="qm-relative qm-h-40 qm-w-[120px] qm-overflow-hidden qm-rounded-md qm-shadow-md qm-ring-1 qm-ring-black/5">
        {coverState !== 'loaded' && (
          <div aria-hidden className="qm-absolute qm-inset-0 qm-grid qm-place-items-center qm-bg-gradient-to-b qm-from-primary-100 qm-to-primary-200 qm-text-5xl qm-font-semibold qm-text-primary-900">
            {initial}
          </div>
        )}
        {book?.coverUrl && coverState !== 'failed' && (
          <img
            src={book.coverUrl}
            alt=""
            onLoad={() => setCoverState('loaded')}
            onError={() => setCoverState('failed')}
            className={cn('qm-absolute qm-inset-0 qm-h-full qm-w-full qm-object-cover qm-transition-opacity qm-duration-300', coverState === 'loaded' ? 'qm-opacity-100' : 'qm-opacity-0')}
          />
        )}
      </div>
      {book?.title && <div className="qm-line-clamp-2 qm-font-semibold">{book.title}</div>}
      {book?.author && <div className="qm-max-w-full qm-truncate qm-text-sm qm-text-muted-foreground">{book.author}</div>}
      <div className="qm-text-sm">{stage.text}</div>
      <div
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={stage.percent}
        className="qm-h-1.5 qm-w-60 qm-overflow-hidden qm-rounded-full qm-bg-primary/15"
      >
        <div
          className={cn('qm-h-full qm-rounded-full qm-bg-primary qm-transition-[width]', stage.percent === undefined && 'qm-book-loading-sweep qm-animate-loading-sweep')}
          style={{ width: stage.percent === undefined ? '30%' : `${stage.percent}%` }}
        />
      </div>
      {stage.percent !== undefined && <div className="qm-text-sm qm-tabular-nums qm-text-muted-foreground">{stage.percent}%</div>}
      <Button variant="outline" size="sm" onClick={onCancel}>
        Cancel
      </Button>
    </div>
  );
}
