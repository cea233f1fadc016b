import { useEffect, useState, type FormEvent, type KeyboardEvent, type PointerEvent, type ReactNode } from 'react';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import type { PageLabel } from '@quillmere/data';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogContent,
  AlertDialogFooter,
  AlertDialogTitle,
  Button,
  Dialog,
  DialogClose,
  DialogContent,
  DialogFooter,
  DialogTitle,
  Input,
  Slider,
} from '@quillmere/ui';
import { findPageLabel, pageLabelNotFound } from './pageLabels';

export interface PageNavigationProps {
  /** The page shown, from 1. */
  index: number;
  /** One label per page, in page order. */
  labels: readonly PageLabel[];
  /** The labels are still loading, or the book has no pages. */
  loading: boolean;
  /** The count's short form, for screens up to 400 pixels. */
  narrow?: boolean;
  /** The copy-link button, shown inside the count. */
  copyLink?: ReactNode;
  onPrevious(): void;
  onNext(): void;
  /** Asks to go to the page whose label has this value. */
  onSeek(location: string | number): void;
}

const isTouchOrPen = (event: PointerEvent) => event.pointerType === 'touch' || event.pointerType === 'pen';

function Placeholder({ className = 'qm-w-24' }: { className?: string }) {
  return <span aria-hidden="true" data-testid="page-navigation-placeholder" className={`qm-inline-block qm-h-6 qm-animate-pulse qm-rounded qm-bg-muted ${className}`} />;
}

/**
 * The middle of the bottom toolbar: previous and next, a slider over the pages, the page box that
 * takes a printed page label, and the count with the copy-link button.
 */
export function PageNavigation({ index, labels, loading, narrow = false, copyLink, onPrevious, onNext, onSeek }: PageNavigationProps) {
  const pages = labels.length;
  const current = Math.min(Math.max(1, index), Math.max(1, pages));
  // While the slider is dragged it shows where it would go; the place changes only on release.
  const [dragIndex, setDragIndex] = useState<number>();
  const shown = dragIndex ?? current;
  const shownLabel = labels[shown - 1]?.label ?? String(shown);

  const [typed, setTyped] = useState<string>();
  const [notFound, setNotFound] = useState<string>();
  const [askOpen, setAskOpen] = useState(false);
  const [asked, setAsked] = useState('');

  // A new place replaces whatever was half typed into the box.
  useEffect(() => setTyped(undefined), [current]);

  const submit = (text: string) => {
    const wanted = text.trim();
    if (!wanted) return;
    const label = findPageLabel(labels, wanted);
    setTyped(undefined);
    if (label) onSeek(label.value);
    else setNotFound(wanted);
  };

  const onBoxKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    submit(event.currentTarget.value);
  };

  // On touch and pen a dialog takes the page, so no on-screen keyboard covers the bar.
  const onBoxPointer = (event: PointerEvent<HTMLInputElement>) => {
    if (!isTouchOrPen(event)) return;
    event.preventDefault();
    setAsked('');
    setAskOpen(true);
  };

  const onAskSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (!asked.trim()) return;
    setAskOpen(false);
    submit(asked);
  };

  const count = narrow ? (
    <span className="qm-inline-flex qm-shrink-0 qm-items-center qm-whitespace-nowrap qm-text-sm qm-tabular-nums qm-text-muted-foreground" data-testid="page-count">
      ({shown}/{pages}){copyLink}
    </span>
  ) : (
    <span className="qm-inline-flex qm-shrink-0 qm-items-center qm-whitespace-nowrap qm-text-sm qm-tabular-nums qm-text-muted-foreground" data-testid="page-count">
      ({shown} of {pages}
      {copyLink})
    </span>
  );

  return (
    <div className="qm-flex qm-min-w-0 qm-flex-1 qm-items-center qm-gap-2" data-testid="page-navigation" data-tour="reader.pageNavigation">
      <Button variant="ghost" size="icon" aria-label="Previous page" onClick={onPrevious}>
        <ChevronLeft className="qm-h-5 qm-w-5" aria-hidden />
      </Button>
      <Slider
        aria-label="Pages"
        data-testid="page-slider"
        className="qm-min-w-16 qm-flex-1"
        min={1}
        max={Math.max(1, pages)}
        step={1}
        value={[shown]}
        disabled={loading || pages === 0}
        onValueChange={([value]) => setDragIndex(value)}
        onValueCommit={([value]) => {
          setDragIndex(undefined);
          const label = labels[value - 1];
          if (label) onSeek(label.value);
        }}
      />
      <Button variant="ghost" size="icon" aria-label="Next page" onClick={onNext}>
        <ChevronRight className="qm-h-5 qm-w-5" aria-hidden />
      </Button>
      {loading ? (
        <Placeholder />
      ) : (
        <>
          <Input
            aria-label="Page"
            className="qm-h-8 qm-w-14 qm-shrink-0 qm-px-1 qm-text-center"
            value={typed ?? shownLabel}
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={onBoxKey}
            onBlur={() => setTyped(undefined)}
            onPointerDown={onBoxPointer}
            onFocus={(event) => event.currentTarget.select()}
          />
          {count}
        </>
      )}

      <AlertDialog open={notFound !== undefined} onOpenChange={(open) => !open && setNotFound(undefined)}>
        <AlertDialogContent aria-describedby={undefined}>
          <AlertDialogTitle>{pageLabelNotFound(notFound ?? '')}</AlertDialogTitle>
          <AlertDialogFooter>
            <AlertDialogAction>Ok</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>

      <Dialog open={askOpen} onOpenChange={setAskOpen}>
        <DialogContent aria-describedby={undefined}>
          <form className="qm-grid qm-gap-4" onSubmit={onAskSubmit}>
            <DialogTitle>Enter a page</DialogTitle>
            <Input aria-label="Enter a page" value={asked} onChange={(event) => setAsked(event.target.value)} autoFocus />
            <DialogFooter>
              <DialogClose asChild>
                <Button type="button" variant="outline">
                  Cancel
                </Button>
              </DialogClose>
              <Button type="submit" disabled={!asked.trim()}>
                Go
              </Button>
            </DialogFooter>
          </form>
        </DialogContent>
      </Dialog>
    </div>
  );
}
