import { matchesAllTokens, qmLogger, trackEvent } from '@quillmere/common';
import { useWarnUserBeforeLeaving } from '@quillmere/component-library';
import type { Cloud } from '@quillmere/data';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Switch,
  Textarea,
} from '@quillmere/ui';
import { UserPlus, X } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { usePendingAction } from '../hooks/usePendingAction';
import { useForm, type Resolver } from 'react-hook-form';
import { useDebouncedValue } from '../hooks/useDebouncedValue';
import { SEARCH_PAUSE_MS } from '../model/search';
import { cloudEditBody, cloudFormErrors, initialCloudFormValues, normaliseCloudForm, type CloudFormValues } from '../model/cloudForm';
import { useCloudsAndContentActions } from './contexts';

export interface KnownUser {
  id: string;
  firstName?: string | null;
  lastName?: string | null;
  email?: string | null;
  institution?: string | null;
}

const resolver: Resolver<CloudFormValues> = async (values) => {
  const errors = cloudFormErrors(values);
  const found = Object.entries(errors).map(([field, message]) => [field, { type: 'validate', message }]);
  return found.length === 0 ? { values, errors: {} } : { values: {}, errors: Object.fromEntries(found) };
};

const personName = (user: KnownUser | undefined, id: string) => [user?.firstName, user?.lastName].filter(Boolean).join(' ') || user?.email || id;

function AddMember({ candidates, onAdd }: { candidates: KnownUser[]; onAdd: (id: string) => void }) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const query = useDebouncedValue(text, SEARCH_PAUSE_MS);
  const shown = candidates.filter((user) =>
    [user.firstName, user.lastName, user.institution, user.email, user.id].some((key) => key && matchesAllTokens(query, key)),
  );
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button type="button" variant="outline" size="sm">
          <UserPlus aria-hidden />
          Add Member
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="qm-w-72 qm-p-2">
        {candidates.length === 0 ? (
          <p className="qm-p-2 qm-text-sm qm-text-muted-foreground">No other users are known</p>
        ) : (
          <>
            <Input aria-label="Search" placeholder="Search" value={text} onChange={(event) => setText(event.target.value)} className="qm-mb-2 qm-h-8" />
            <ul className="qm-max-h-56 qm-overflow-y-auto">
              {shown.map((user) => (
                <li key={user.id}>
                  <button
                    type="button"
                    className="qm-w-full qm-rounded-sm qm-px-2 qm-py-1.5 qm-text-left qm-text-sm hover:qm-bg-accent"
                    onClick={() => {
                      onAdd(user.id);
                      setOpen(false);
                    }}
                  >
                    {personName(user, user.id)}
                    {user.email && <span className="qm-block qm-text-xs qm-text-muted-foreground">{user.email}</span>}
                  </button>
                </li>
              ))}
            </ul>
          </>
        )}
      </PopoverContent>
    </Popover>
  );
}

function Confirm(props: { open: boolean; text: string; confirm: string; onBack: () => void; onConfirm: () => void }) {
  return (
    <AlertDialog open={props.open} onOpenChange={(open) => !open && props.onBack()}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{props.confirm === 'Delete' ? 'Delete cloud' : 'Discard changes'}</AlertDialogTitle>
          <AlertDialogDescription>{props.text}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel onClick={props.onBack}>Back</AlertDialogCancel>
          <AlertDialogAction className={props.confirm === 'Delete' ? 'qm-bg-destructive qm-text-destructive-foreground hover:qm-bg-destructive/90' : undefined} onClick={props.onConfirm}>
            {props.confirm}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}

export interface CloudFormModalProps {
  userId: string;
  users: readonly KnownUser[];
  /** The cloud being edited; without one the form creates a cloud. */
  cloud?: Cloud;
  onClose: () => void;
  /** Called with the new cloud after a create succeeded. */
  onCreated?: (cloud: unknown) => void;
}

/** The form that creates a cloud or edits one. */
export function CloudFormModal({ userId, users, cloud, onClose, onCreated }: CloudFormModalProps) {
  const actions = useCloudsAndContentActions();
  const editing = !!cloud;
  const defaults = useMemo(() => initialCloudFormValues(userId, cloud), [userId, cloud]);
  const form = useForm<CloudFormValues>({ defaultValues: defaults, resolver, mode: 'onChange' });
  const { register, handleSubmit, watch, setValue, formState } = form;
  const [asking, setAsking] = useState<'cancel' | 'delete' | undefined>(undefined);
  const { busy: saving, failure, run } = usePendingAction();
  const members = watch('members');
  const admins = watch('admins');
  const addBookAdminOnly = watch('addBookAdminOnly');
  useWarnUserBeforeLeaving(formState.isDirty);
  useEffect(() => {
    if (editing) trackEvent('Webapp/CloudEditClick', { cloudId: cloud.id });
  }, [editing]); // eslint-disable-line react-hooks/exhaustive-deps

  const byId = useMemo(() => new Map(users.map((user) => [user.id, user] as const)), [users]);
  const candidates = users.filter((user) => user.id !== userId && !members.includes(user.id));
  const others = members.filter((id) => id !== userId);
  const set = (field: 'members' | 'admins', ids: string[]) => setValue(field, ids, { shouldDirty: true, shouldValidate: true });

  const save = handleSubmit((values) =>
    run(
      async () => {
        const saved = normaliseCloudForm(values, userId);
        if (cloud) {
          const body = cloudEditBody(cloud, saved);
          qmLogger.log('Updating cloud:', JSON.stringify(body));
          await actions.updateCloud(body);
        } else onCreated?.(await actions.createCloud(saved));
        onClose();
      },
      'Failed to create or update cloud:',
      'Failed to create or update cloud. Please try again.',
    ),
  );

  const remove = async () => {
    if (!cloud) return;
    setAsking(undefined);
    await run(
      async () => {
        const result = (await actions.deleteCloud(cloud.id)) as { meta?: { requestStatus?: string } } | undefined;
        if (result?.meta?.requestStatus === 'rejected') throw new Error('the delete was refused');
        onClose();
      },
      'Failed to delete cloud:',
      'Failed to delete cloud. Please try again.',
    );
  };

  const cancel = () => (formState.isDirty ? setAsking('cancel') : onClose());
  const errors = formState.errors;
  return (
    <Dialog open onOpenChange={(open) => !open && cancel()}>
      <DialogContent className="qm-max-h-[90vh] qm-overflow-y-auto sm:qm-max-w-xl">
        <DialogHeader>
          <DialogTitle>{editing ? 'Edit Cloud' : 'Create cloud'}</DialogTitle>
          <DialogDescription>{editing ? 'Change the cloud’s name, description and members.' : 'Name your cloud and choose who is in it.'}</DialogDescription>
        </DialogHeader>
        <form onSubmit={(event) => void save(event)} className="qm-flex qm-flex-col qm-gap-4" noValidate>
          <div className="qm-flex qm-flex-col qm-gap-1.5">
            <Label htmlFor="cloud-name">Title</Label>
            <Input id="cloud-name" placeholder="Name *" aria-invalid={!!errors.name} aria-describedby="cloud-name-error" {...register('name')} />
            {errors.name && (
              <p id="cloud-name-error" role="alert" className="qm-text-sm qm-text-destructive">
                {errors.name.message}
              </p>
            )}
          </div>
          <div className="qm-flex qm-flex-col qm-gap-1.5">
            <Label htmlFor="cloud-description">Description</Label>
            <Textarea id="cloud-description" rows={3} aria-invalid={!!errors.description} {...register('description')} />
            {errors.description && (
              <p role="alert" className="qm-text-sm qm-text-destructive">
                {errors.description.message}
              </p>
            )}
          </div>
          <fieldset className="qm-m-0 qm-flex qm-flex-col qm-gap-2 qm-border-0 qm-p-0">
            <legend className="qm-mb-1 qm-p-0 qm-text-sm qm-font-medium">Members</legend>
            <ul className="qm-flex qm-flex-col qm-divide-y qm-rounded-md qm-border">
              <li className="qm-flex qm-items-center qm-gap-3 qm-px-3 qm-py-2 qm-text-sm qm-opacity-60">
                <span className="qm-flex-1 qm-truncate">{personName(byId.get(userId), userId)} (you)</span>
                <span className="qm-flex qm-items-center qm-gap-1.5">
                  <Checkbox checked disabled aria-label="Admin" /> Admin
                </span>
              </li>
              {others.map((id) => (
                <li key={id} className="qm-flex qm-items-center qm-gap-3 qm-px-3 qm-py-2 qm-text-sm">
                  <span className="qm-flex-1 qm-truncate">{personName(byId.get(id), id)}</span>
                  <label className="qm-flex qm-items-center qm-gap-1.5">
                    <Checkbox
                      checked={admins.includes(id)}
                      aria-label={`Admin: ${personName(byId.get(id), id)}`}
                      onCheckedChange={(checked) => set('admins', checked ? [...admins, id] : admins.filter((a) => a !== id))}
                    />
                    Admin
                  </label>
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    className="qm-h-7 qm-w-7"
                    aria-label={`Remove ${personName(byId.get(id), id)}`}
                    onClick={() => {
                      set('members', members.filter((m) => m !== id));
                      set('admins', admins.filter((a) => a !== id));
                    }}
                  >
                    <X className="qm-h-4 qm-w-4" aria-hidden />
                  </Button>
                </li>
              ))}
            </ul>
            <div>
              <AddMember candidates={candidates} onAdd={(id) => set('members', [...members, id])} />
            </div>
          </fieldset>
          <label className="qm-flex qm-items-center qm-justify-between qm-gap-3 qm-text-sm qm-font-medium">
            Members Can Add Content
            <Switch
              checked={addBookAdminOnly === false}
              onCheckedChange={(checked) => setValue('addBookAdminOnly', !checked, { shouldDirty: true })}
            />
          </label>
          {failure && (
            <p role="alert" className="qm-rounded-md qm-bg-destructive/10 qm-px-3 qm-py-2 qm-text-sm qm-text-destructive">
              {failure}
            </p>
          )}
          <DialogFooter className="qm-gap-2 sm:qm-gap-0">
            {editing && cloud.permissions?.canDelete && (
              <Button type="button" variant="destructive" className="sm:qm-mr-auto" disabled={saving} onClick={() => setAsking('delete')}>
                Delete
              </Button>
            )}
            <Button type="button" variant="outline" onClick={cancel}>
              Cancel
            </Button>
            <Button type="submit" disabled={!formState.isValid || saving}>
              Save
            </Button>
          </DialogFooter>
        </form>
        <Confirm
          open={asking === 'cancel'}
          text="You have unsaved changes. Are you sure you'd like to cancel?"
          confirm="Cancel"
          onBack={() => setAsking(undefined)}
          onConfirm={() => {
            form.reset(defaults);
            setAsking(undefined);
            onClose();
          }}
        />
        <Confirm
          open={asking === 'delete'}
          text="All information about this cloud will be lost. Are you sure you want to delete it?"
          confirm="Delete"
          onBack={() => setAsking(undefined)}
          onConfirm={() => void remove()}
        />
      </DialogContent>
    </Dialog>
  );
}
