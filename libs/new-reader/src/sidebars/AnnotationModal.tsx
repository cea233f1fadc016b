import { colorOptions, type KnownCloud, type KnownUser } from '@quillmere/data';
import { Button, Dialog, DialogContent, DialogFooter, DialogTitle, Label, Popover, PopoverContent, PopoverTrigger, Textarea, Toggle, cn } from '@quillmere/ui';
import { Cloud, Eye, EyeOff, Users } from 'lucide-react';
import { useId, useMemo, useState } from 'react';
import { ConfirmDialog } from './ConfirmDialog';
import { MEDIA_NOTE_COLOUR, noteError, type MediaNoteValues } from './sheetNotes';
import { SharingManagerButton } from './SharingManagerButton';

export interface AnnotationModalProps {
  open: boolean;
  onClose(): void;
  /** Saves the note; the dialog closes once it resolves, and stays open when it rejects. */
  onSuccess(values: MediaNoteValues): Promise<unknown>;
  cloudId: string;
  knownClouds: readonly KnownCloud[];
  knownUsers: readonly KnownUser[];
  ctaText: string;
  initialValues?: Partial<MediaNoteValues>;
  noteRequired?: boolean;
  noColor?: boolean;
}

/** The six highlight colours and blue, which older notes were made in. */
export const NOTE_COLOURS = [...colorOptions.map((option) => option.value), '#0000ff'];

/** The form's first values: a note that is shared with nobody starts out offered to the open cloud. */
export function startingValues(initial: Partial<MediaNoteValues> | undefined, cloudId: string): MediaNoteValues {
  const values: MediaNoteValues = {
    note: initial?.note ?? '',
    color: initial?.color || MEDIA_NOTE_COLOUR,
    shared: initial?.shared ?? false,
    visibleToUsers: [...(initial?.visibleToUsers ?? [])],
    visibleInClouds: [...(initial?.visibleInClouds ?? [])],
    annotatedText: initial?.annotatedText,
  };
  if (values.visibleToUsers.length === 0 && values.visibleInClouds.length === 0) values.visibleInClouds = [cloudId];
  return values;
}

const sameValues = (a: MediaNoteValues, b: MediaNoteValues) =>
  a.note === b.note &&
  a.color.toLowerCase() === b.color.toLowerCase() &&
  a.shared === b.shared &&
  a.visibleToUsers.join() === b.visibleToUsers.join() &&
  a.visibleInClouds.join() === b.visibleInClouds.join();

/** The note dialog of the older sheet: a note, its colour and who it is shared with. */
export function AnnotationModal({ open, onClose, ...rest }: AnnotationModalProps) {
  const [asking, setAsking] = useState(false);
  const [dirty, setDirty] = useState(false);
  const close = () => {
    setDirty(false);
    onClose();
  };
  const cancel = () => (dirty ? setAsking(true) : close());
  return (
    <>
      <Dialog open={open} onOpenChange={(next) => !next && cancel()}>
        <DialogContent aria-describedby={undefined} className="qm-max-w-lg">
          {open ? <NoteForm {...rest} onCancel={cancel} onDone={close} onDirty={setDirty} /> : null}
        </DialogContent>
      </Dialog>
      <ConfirmDialog
        open={asking}
        title="Cancel Annotation"
        message="Your progress will be lost if you cancel, are you sure?"
        confirmText="Discard"
        destructive
        onConfirm={() => {
          setAsking(false);
          close();
        }}
        onCancel={() => setAsking(false)}
      />
    </>
  );
}

type FormProps = Omit<AnnotationModalProps, 'open' | 'onClose'> & { onCancel(): void; onDone(): void; onDirty(dirty: boolean): void };

function NoteForm({ onSuccess, cloudId, knownClouds, knownUsers, ctaText, initialValues, noteRequired = false, noColor = false, onCancel, onDone, onDirty }: FormProps) {
  const noteId = useId();
  const errorId = useId();
  const first = useMemo(() => startingValues(initialValues, cloudId), [initialValues, cloudId]);
  const [values, setValues] = useState(first);
  const [touched, setTouched] = useState(false);
  const [saving, setSaving] = useState(false);
  // Sharing lists waiting for "Confirm visibility change", and the lists to go back to.
  const [emptied, setEmptied] = useState<MediaNoteValues>();
  const [pickersClosed, setPickersClosed] = useState(false);
  const [colourOpen, setColourOpen] = useState(false);

  const change = (patch: Partial<MediaNoteValues>) => {
    const next = { ...values, ...patch };
    setValues(next);
    onDirty(!sameValues(next, first));
  };
  const changeLists = (patch: Pick<Partial<MediaNoteValues>, 'visibleInClouds' | 'visibleToUsers'>) => {
    const next = { ...values, ...patch };
    setPickersClosed(false);
    if (next.visibleInClouds.length === 0 && next.visibleToUsers.length === 0) {
      setEmptied(values);
      setValues(next);
      return;
    }
    change(patch);
  };

  const error = noteError(values.note, noteRequired);
  const offerSharing = knownUsers.length > 0 || knownClouds.length > 0;
  const userItems = useMemo(() => knownUsers.map((user) => ({ id: user.id, primaryText: `${user.firstName} ${user.lastName}`, secondaryText: user.email })), [knownUsers]);
  const cloudItems = useMemo(() => knownClouds.map((cloud) => ({ id: cloud.id, primaryText: cloud.name, secondaryText: cloud.institution })), [knownClouds]);

  const submit = async (event: React.FormEvent) => {
    event.preventDefault();
    setTouched(true);
    if (error || saving) return;
    setSaving(true);
    try {
      await onSuccess(values);
      onDone();
    } catch {
      // The store's save-error toast says what went wrong; the note stays in the dialog.
    } finally {
      setSaving(false);
    }
  };

  return (
    <form className="qm-grid qm-gap-4" onSubmit={(event) => void submit(event)} noValidate>
      <DialogTitle>{ctaText === 'Update' ? 'Update Annotation' : 'Add Annotation'}</DialogTitle>
      {values.annotatedText ? (
        <blockquote className="qm-m-0 qm-border-l-4 qm-pl-3 qm-text-sm qm-italic qm-text-muted-foreground" style={{ borderColor: values.color }}>
          {values.annotatedText}
        </blockquote>
      ) : null}
      {offerSharing ? (
        <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-2">
          <Toggle
            variant="outline"
            size="sm"
            pressed={values.shared}
            onPressedChange={(shared) => change({ shared })}
            aria-label={values.shared ? 'Shared' : 'Private'}
            className="qm-h-8 qm-gap-1.5 qm-text-xs"
          >
            {values.shared ? <Eye aria-hidden className="qm-size-4" /> : <EyeOff aria-hidden className="qm-size-4" />}
            {values.shared ? 'Shared' : 'Private'}
          </Toggle>
          {values.shared ? (
            <>
              <SharingManagerButton
                iconLabel="Users"
                title="Share with users"
                shareWith="Users"
                icon={Users}
                items={userItems}
                selectedItems={values.visibleToUsers}
                onChange={(visibleToUsers) => changeLists({ visibleToUsers })}
                forceClose={pickersClosed}
              />
              <SharingManagerButton
                iconLabel="Clouds"
                title="Share with Clouds"
                shareWith="Clouds"
                icon={Cloud}
                items={cloudItems}
                selectedItems={values.visibleInClouds}
                onChange={(visibleInClouds) => changeLists({ visibleInClouds })}
                forceClose={pickersClosed}
              />
            </>
          ) : null}
        </div>
      ) : null}
      <div className="qm-grid qm-gap-1.5">
        <Label htmlFor={noteId}>Note</Label>
        <Textarea
          id={noteId}
          rows={5}
          value={values.note}
          aria-invalid={touched && !!error}
          aria-describedby={touched && error ? errorId : undefined}
          onChange={(event) => change({ note: event.target.value })}
          onBlur={() => setTouched(true)}
          className="qm-box-border qm-resize-y"
        />
        {touched && error ? (
          <p id={errorId} className="qm-m-0 qm-text-xs qm-text-destructive">
            {error}
          </p>
        ) : null}
      </div>
      <DialogFooter className="qm-items-center sm:qm-justify-between">
        {noColor ? (
          <span />
        ) : (
          <Popover open={colourOpen} onOpenChange={setColourOpen}>
            <PopoverTrigger asChild>
              <Button type="button" variant="outline" size="sm" className="qm-gap-2" aria-label={`Color: ${values.color}`}>
                <span aria-hidden className="qm-size-4 qm-rounded-full qm-border" style={{ background: values.color }} />
                Color
              </Button>
            </PopoverTrigger>
            <PopoverContent align="start" className="qm-w-auto qm-p-2" aria-label="Color">
              <div className="qm-flex qm-gap-1.5">
                {NOTE_COLOURS.map((colour) => (
                  <button
                    key={colour}
                    type="button"
                    aria-label={colour}
                    aria-pressed={colour.toLowerCase() === values.color.toLowerCase()}
                    className={cn(
                      'qm-size-7 qm-rounded-full qm-border-2 qm-border-transparent focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring',
                      colour.toLowerCase() === values.color.toLowerCase() && 'qm-border-foreground',
                    )}
                    style={{ background: colour }}
                    onClick={() => {
                      change({ color: colour });
                      setColourOpen(false);
                    }}
                  />
                ))}
              </div>
            </PopoverContent>
          </Popover>
        )}
        <div className="qm-flex qm-gap-2">
          <Button type="button" variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" disabled={!!error || saving}>
            {ctaText}
          </Button>
        </div>
      </DialogFooter>
      <ConfirmDialog
        open={emptied !== undefined}
        title="Confirm visibility change"
        message="Removing all clouds and users will make this annotation private"
        confirmText="Confirm"
        onConfirm={() => {
          setEmptied(undefined);
          setPickersClosed(true);
          change({ shared: false, visibleToUsers: [], visibleInClouds: [cloudId] });
        }}
        onCancel={() => {
          if (emptied) setValues(emptied);
          setEmptied(undefined);
        }}
      />
    </form>
  );
}
