import type { Book, Cloud } from '@quillmere/data';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Badge,
  Button,
  Input,
  Label,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetHeader,
  SheetTitle,
  Textarea,
} from '@quillmere/ui';
import { useState } from 'react';
import { usePendingAction } from '../hooks/usePendingAction';
import { contentSettingsCloudIds, contentSettingsUpdate, cloudsHeading } from '../model/contentSettings';
import { getImage, tileLabel, tileTypeOf } from '../model/tileModel';
import { SelectClouds } from '../upload/UploadWizardDialog';
import { useUploadMutations } from '../upload/useUploadMutations';

export interface ContentSettingsSheetProps {
  book: Book;
  /** The clouds offered: the institution's when the user may read them, else the user's own. */
  offered: readonly Cloud[];
  /** Every cloud the user knows of, to tell which hold the book. */
  known: readonly Cloud[];
  user: { access_token?: string | null } | undefined;
  onClose: () => void;
  onOpenBook: (book: Book, cloud: Cloud | undefined) => void;
  refresh: () => void;
}

/** Edits one of the user's uploads: its title and description, the clouds that hold it, or deletes it. */
export function ContentSettingsSheet({ book, offered, known, user, onClose, onOpenBook, refresh }: ContentSettingsSheetProps) {
  const holding = known.filter((cloud) => (cloud.books ?? []).includes(book.id) || (cloud.resources ?? []).some((r) => r.type === 'Book' && r.id === book.id));
  const [title, setTitle] = useState(book.title ?? '');
  const [description, setDescription] = useState(book.description ?? '');
  const [chosen, setChosen] = useState<string[]>(() => holding.filter((cloud) => offered.some((o) => o.id === cloud.id)).map((cloud) => cloud.id));
  const { busy, failure, run } = usePendingAction();
  const [asking, setAsking] = useState(false);
  const { update, setDeleted } = useUploadMutations(user);
  const cover = getImage(book);

  const save = () =>
    run(
      async () => {
        const cloudIds = contentSettingsCloudIds(chosen, holding.map((c) => c.id), offered.map((c) => c.id));
        await update.mutateAsync({ bookId: book.id, body: contentSettingsUpdate(book, { title, description, cloudIds }, new Date()) });
        refresh();
        onClose();
      },
      'Failed to update book settings:',
      'Failed to update book settings. Please try again.',
    );
  const remove = async () => {
    setAsking(false);
    await run(
      async () => {
        await setDeleted.mutateAsync({ bookId: book.id, deleted: true });
        refresh();
        onClose();
      },
      'Failed to delete book:',
      'Failed to delete book. Please try again.',
    );
  };

  return (
    <Sheet open onOpenChange={(open) => !open && !busy && onClose()}>
      <SheetContent side="right" className="qm-flex qm-w-full qm-flex-col qm-gap-4 sm:qm-max-w-md">
        <SheetHeader>
          <SheetTitle>Content settings</SheetTitle>
          <SheetDescription>Change its details and the clouds that share it.</SheetDescription>
        </SheetHeader>
        <div className="qm-flex qm-items-start qm-gap-3">
          <div className="qm-aspect-[3/4] qm-w-20 qm-shrink-0 qm-overflow-hidden qm-rounded-md qm-border qm-bg-muted">
            {cover && <img src={cover} alt="" className="qm-h-full qm-w-full qm-object-cover" />}
          </div>
          <div className="qm-flex qm-min-w-0 qm-flex-col qm-items-start qm-gap-1.5">
            <p className="qm-line-clamp-2 qm-font-semibold">{book.title}</p>
            <Badge variant="outline">{tileLabel(tileTypeOf(book))}</Badge>
            <Button
              size="sm"
              onClick={() => {
                onClose();
                onOpenBook(book, holding[0]);
              }}
            >
              Open
            </Button>
          </div>
        </div>
        <div data-qm-scroll-body className="-qm-mx-1 qm-flex qm-min-h-0 qm-flex-1 qm-flex-col qm-gap-4 qm-overflow-y-auto qm-px-1">
        <section className="qm-flex qm-flex-col qm-gap-3" aria-labelledby="content-details">
          <h3 id="content-details" className="qm-text-sm qm-font-semibold">Details</h3>
          <div className="qm-flex qm-flex-col qm-gap-1.5">
            <Label htmlFor="content-title">Title</Label>
            <Input id="content-title" value={title} onChange={(event) => setTitle(event.target.value)} />
          </div>
          <div className="qm-flex qm-flex-col qm-gap-1.5">
            <Label htmlFor="content-description">Description (optional)</Label>
            <Textarea id="content-description" rows={3} placeholder="What it's about, or why you've added it" value={description} onChange={(event) => setDescription(event.target.value)} />
          </div>
        </section>
        <section className="qm-flex qm-flex-col qm-gap-2" aria-labelledby="content-clouds">
          <h3 id="content-clouds" className="qm-text-sm qm-font-semibold">Clouds</h3>
          <p className="qm-text-sm">{cloudsHeading(chosen.length).count}</p>
          <p className="qm-text-xs qm-text-muted-foreground">{cloudsHeading(chosen.length).hint}</p>
          <SelectClouds clouds={offered} chosen={chosen} onChange={setChosen} />
        </section>
        </div>
        {failure && (
          <p role="alert" className="qm-rounded-md qm-bg-destructive/10 qm-px-3 qm-py-2 qm-text-sm qm-text-destructive">
            {failure}
          </p>
        )}
        <div className="qm-flex qm-shrink-0 qm-justify-between qm-gap-2">
          <Button variant="destructive" disabled={busy} onClick={() => setAsking(true)}>
            Delete
          </Button>
          <Button disabled={busy || title.trim() === ''} onClick={() => void save()}>
            Save changes
          </Button>
        </div>
        {busy && (
          <div role="status" aria-label="Saving" className="qm-absolute qm-inset-0 qm-flex qm-items-center qm-justify-center qm-bg-background/70">
            <span className="qm-h-8 qm-w-8 qm-animate-spin qm-rounded-full qm-border-4 qm-border-primary qm-border-t-transparent" aria-hidden />
          </div>
        )}
        <AlertDialog open={asking} onOpenChange={setAsking}>
          <AlertDialogContent>
            <AlertDialogHeader>
              <AlertDialogTitle>Delete “{book.title}”?</AlertDialogTitle>
              <AlertDialogDescription>It’s removed from My Content and from every cloud it’s in.</AlertDialogDescription>
            </AlertDialogHeader>
            <AlertDialogFooter>
              <AlertDialogCancel>Cancel</AlertDialogCancel>
              <AlertDialogAction className="qm-bg-destructive qm-text-destructive-foreground hover:qm-bg-destructive/90" onClick={() => void remove()}>
                Delete
              </AlertDialogAction>
            </AlertDialogFooter>
          </AlertDialogContent>
        </AlertDialog>
      </SheetContent>
    </Sheet>
  );
}
