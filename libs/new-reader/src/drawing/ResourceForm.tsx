import { checkURLForMediaType } from '@quillmere/annotations';
import { Alert, AlertDescription, Button, Checkbox, Input, Label, Switch, Textarea, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';
import { Film, Image, Volume2, type LucideIcon } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import {
  DESCRIPTION_LIMIT,
  UploadRun,
  checkForm,
  formValues,
  initialFormState,
  submitText,
  type ExistingResource,
  type PendingUpload,
  type ResourceValues,
} from './resourceFormRules';

/** A record of the user's own content that can be chosen as a resource. */
export interface ContentRecord {
  id: string;
  title?: string | null;
  authorName?: string | null;
  downloadURI?: string | null;
  updated?: string | null;
  created?: string | null;
}

type Kinds = 'image' | 'media' | 'any';
type Tab = 'Link' | 'My content' | 'Upload';

const LIBRARY_LIMIT = 50;
const TITLE_LIMIT = 200;
const THINGS: Record<Kinds, string> = { any: 'images, video and audio', image: 'images', media: 'audio and video' };
const ACCEPT: Record<Kinds, string> = {
  image: '.jpg,.jpeg,.png,.gif,.webp',
  media: '.mp4,.webm,.mov,.mp3,.wav,.m4a',
  any: '.jpg,.jpeg,.png,.gif,.webp,.mp4,.webm,.mov,.mp3,.wav,.m4a',
};
const LINK_HINT: Record<Kinds, string> = {
  any: 'An image, YouTube (Shorts too), Vimeo and other video sites, or a link to an audio or video file.',
  image: 'A link to an image (JPG, PNG, GIF, WebP).',
  media: 'YouTube (Shorts too), Vimeo and other video sites, or a link to an audio or video file.',
};

const TYPE_ICONS: Partial<Record<string, LucideIcon>> = { IMAGE: Image, VIDEO: Film, AUDIO: Volume2 };

function fitsKinds(record: ContentRecord, kinds: Kinds): boolean {
  const type = checkURLForMediaType(record.downloadURI)?.type;
  if (type === 'IMAGE') return kinds !== 'media';
  return (type === 'VIDEO' || type === 'AUDIO') && kinds !== 'image';
}

/** The user's content of the asked kinds, newest first, without repeats. */
export function contentChoices(records: readonly ContentRecord[], kinds: Kinds): ContentRecord[] {
  const seen = new Set<string>();
  const kept = records.filter((record) => fitsKinds(record, kinds) && !seen.has(record.id) && seen.add(record.id));
  // An empty stamp counts as missing, so such a record falls back to when it was made.
  const stamp = (record: ContentRecord) => record.updated || record.created || '';
  return kept.sort((a, b) => (stamp(a) < stamp(b) ? 1 : stamp(a) > stamp(b) ? -1 : 0));
}

/** A title from a file's name: the extension dropped, runs of "_" and "-" made one space. */
export const titleFromFileName = (name: string) => name.replace(/\.[^.]*$/, '').replace(/[_-]+/g, ' ').trim();

interface SourceProps {
  url: string;
  setUrl(url: string): void;
  linkField: React.ReactNode;
  mediaContent: readonly ContentRecord[];
  kinds: Kinds;
  uploading: boolean;
  onPendingUpload(pending: PendingUpload | undefined): void;
  uploadError: string | undefined;
}

function MediaSourceTabs(props: SourceProps) {
  const choices = useMemo(() => contentChoices(props.mediaContent, props.kinds), [props.mediaContent, props.kinds]);
  const chosen = choices.find((record) => record.downloadURI === props.url && props.url !== '');
  const [tab, setTab] = useState<Tab>(chosen ? 'My content' : 'Link');
  const [query, setQuery] = useState('');
  const [file, setFile] = useState<File>();
  const [title, setTitle] = useState('');
  const [agreed, setAgreed] = useState(false);
  const things = THINGS[props.kinds];
  const { onPendingUpload } = props;

  useEffect(() => {
    onPendingUpload(tab === 'Upload' && file ? { file, title: title.trim() || titleFromFileName(file.name), agreed } : undefined);
  }, [tab, file, title, agreed, onPendingUpload]);

  const needle = query.trim().toLowerCase();
  const matches = needle ? choices.filter((record) => `${record.title ?? ''} ${record.authorName ?? ''}`.toLowerCase().includes(needle)) : choices;
  const shown = matches.slice(0, LIBRARY_LIMIT);

  return (
    <div className="qm-flex qm-flex-col qm-gap-3">
      <ToggleGroup type="single" variant="outline" value={tab} onValueChange={(value) => value && setTab(value as Tab)} className="qm-justify-start">
        {(['Link', 'My content', 'Upload'] as const).map((name) => (
          <ToggleGroupItem key={name} value={name} size="sm">
            {name}
          </ToggleGroupItem>
        ))}
      </ToggleGroup>
      {tab === 'Link' && (
        <div className="qm-flex qm-flex-col qm-gap-1">
          {props.linkField}
          <p className="qm-text-xs qm-text-muted-foreground">{LINK_HINT[props.kinds]}</p>
        </div>
      )}
      {tab === 'My content' &&
        (chosen ? (
          <div className="qm-flex qm-items-center qm-justify-between qm-gap-2 qm-text-sm">
            <span>Chosen: {chosen.title}</span>
            <Button type="button" variant="outline" size="sm" onClick={() => props.setUrl('')}>
              Choose something else
            </Button>
          </div>
        ) : !choices.length ? (
          <p className="qm-text-sm qm-text-muted-foreground">No {things} in your content yet. Upload a file in the Upload tab.</p>
        ) : (
          <div className="qm-flex qm-flex-col qm-gap-2">
            <Input aria-label={`Search your ${things}`} placeholder={`Search your ${things}`} value={query} onChange={(event) => setQuery(event.target.value)} />
            {!shown.length && <p className="qm-text-sm qm-text-muted-foreground">Nothing matches your search.</p>}
            <ul className="qm-max-h-48 qm-overflow-y-auto">
              {shown.map((record) => {
                const type = checkURLForMediaType(record.downloadURI);
                const Icon = TYPE_ICONS[type?.type ?? ''] ?? Film;
                return (
                  <li key={record.id}>
                    <button
                      type="button"
                      aria-pressed={record.downloadURI === props.url}
                      onClick={() => props.setUrl(record.downloadURI ?? '')}
                      className="qm-flex qm-w-full qm-items-center qm-gap-2 qm-rounded-sm qm-px-2 qm-py-1.5 qm-text-left qm-text-sm hover:qm-bg-accent"
                    >
                      <Icon className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground" aria-hidden />
                      <span className="qm-min-w-0">
                        <span className="qm-block qm-truncate">{record.title || 'Untitled'}</span>
                        <span className="qm-block qm-text-xs qm-text-muted-foreground">{[type?.format, record.authorName].filter(Boolean).join(' · ')}</span>
                      </span>
                    </button>
                  </li>
                );
              })}
            </ul>
            {matches.length > shown.length && (
              <p className="qm-text-xs qm-text-muted-foreground">
                Showing the newest {shown.length} of {matches.length}. Search to find the rest.
              </p>
            )}
          </div>
        ))}
      {tab === 'Upload' && (
        <div className="qm-flex qm-flex-col qm-gap-2">
          <Input
            type="file"
            aria-label="Choose an image, video or audio file"
            accept={ACCEPT[props.kinds]}
            onChange={(event) => {
              const picked = event.target.files?.[0];
              setFile(picked);
              if (picked && !title.trim()) setTitle(titleFromFileName(picked.name));
            }}
          />
          <Label className="qm-flex qm-flex-col qm-gap-1">
            Title
            <Input maxLength={TITLE_LIMIT} placeholder="What it is" value={title} onChange={(event) => setTitle(event.target.value)} />
          </Label>
          <Label className="qm-flex qm-items-start qm-gap-2 qm-font-normal">
            <Checkbox checked={agreed} onCheckedChange={(value) => setAgreed(value === true)} aria-label="I agree" />
            <span>
              I respect the copyright of any publisher or author of this content, and agree to the{' '}
              <a href="https://www.quillmere.com/terms-of-use" target="_blank" rel="noreferrer" className="qm-underline">
                Quillmere Terms of Use
              </a>
              . It&apos;s added to my own content only.
            </span>
          </Label>
          {props.uploadError && (
            <Alert variant="destructive">
              <AlertDescription>{props.uploadError}</AlertDescription>
            </Alert>
          )}
          {props.uploading && <p className="qm-text-sm qm-text-muted-foreground">Uploading…</p>}
        </div>
      )}
    </div>
  );
}

export interface ResourceFormProps {
  existing?: ExistingResource;
  submitLabel: 'Add' | 'Save';
  onSubmit(values: ResourceValues): void;
  onCancel(): void;
  mediaContent: readonly ContentRecord[];
  uploadMedia(file: File, title: string, signal: AbortSignal): Promise<{ downloadURI: string }>;
  /** The user publishes the book, so may keep a resource to publishers. */
  publisherOffered: boolean;
}

/** Chooses an image or clip by link, from the user's content, or by upload, and how it shows. */
export function ResourceForm(props: ResourceFormProps) {
  const { existing } = props;
  const [state, setState] = useState(() => initialFormState(existing));
  const [uploading, setUploading] = useState(false);
  const [uploadError, setUploadError] = useState<string>();
  const run = useRef(new UploadRun<{ downloadURI: string }>());
  const id = useId();
  const check = checkForm(state, existing);
  const kinds: Kinds = existing ? (existing.type === 'Image' ? 'image' : 'media') : 'any';
  const set = (change: Partial<typeof state>) => setState((now) => ({ ...now, ...change }));

  // Closing the form stops the upload in progress.
  useEffect(() => {
    const current = run.current;
    return () => current.cancel();
  }, []);

  const onPendingUpload = useMemo(
    () => (pending: PendingUpload | undefined) => {
      setState((now) => ({ ...now, pending }));
      setUploadError(undefined);
    },
    [],
  );

  async function submit(event: React.FormEvent) {
    event.preventDefault();
    if (!check.valid || !check.kind || uploading) return;
    let url = state.url;
    const pending = state.pending;
    if (pending) {
      setUploading(true);
      const outcome = await run.current.start((signal) => props.uploadMedia(pending.file as File, pending.title, signal));
      setUploading(false);
      if ('cancelled' in outcome) return;
      if ('error' in outcome) return setUploadError(outcome.error);
      url = outcome.done.downloadURI;
    }
    props.onSubmit(formValues(state, check.kind, url, props.publisherOffered));
  }

  const image = check.kind === 'Image';
  return (
    <form className="qm-flex qm-flex-col qm-gap-4" onSubmit={(event) => void submit(event)}>
      <MediaSourceTabs
        url={state.url}
        setUrl={(url) => set({ url })}
        linkField={<Input aria-label="Link" placeholder="https://" value={state.url} onChange={(event) => set({ url: event.target.value })} />}
        mediaContent={props.mediaContent}
        kinds={kinds}
        uploading={uploading}
        onPendingUpload={onPendingUpload}
        uploadError={uploadError}
      />
      {check.problem && (
        <Alert variant="destructive" role="alert">
          <AlertDescription>{check.problem}</AlertDescription>
        </Alert>
      )}
      {check.valid && (
        <div className="qm-flex qm-flex-col qm-gap-3">
          {!existing && <p className="qm-text-sm">{image ? 'An image.' : 'A video or audio clip.'}</p>}
          {!image && (
            <div className="qm-flex qm-flex-col qm-gap-1">
              <span className="qm-text-sm qm-font-medium">Show it</span>
              <ToggleGroup type="single" variant="outline" value={state.variant} onValueChange={(value) => value && set({ variant: value as 'Embedded' | 'Icon' })} className="qm-justify-start">
                <ToggleGroupItem value="Embedded" size="sm">
                  On the page
                </ToggleGroupItem>
                <ToggleGroupItem value="Icon" size="sm">
                  As an icon
                </ToggleGroupItem>
              </ToggleGroup>
            </div>
          )}
          <div className="qm-flex qm-flex-col qm-gap-1">
            <Label htmlFor={`${id}-description`}>{image ? 'Alt text (optional)' : 'Description (optional)'}</Label>
            <Textarea
              id={`${id}-description`}
              maxLength={DESCRIPTION_LIMIT}
              placeholder={image ? 'What it shows' : 'What it is'}
              value={state.description}
              onChange={(event) => set({ description: event.target.value })}
            />
            <p className="qm-text-xs qm-text-muted-foreground">
              {image ? 'Read out by screen readers in place of the image, for people who can’t see it.' : 'Read out by screen readers, and shown with the clip.'}
            </p>
          </div>
          {props.publisherOffered && (
            <div className="qm-flex qm-items-center qm-gap-3">
              <Label className="qm-flex qm-items-center qm-gap-2">
                <Switch checked={state.publisherOnly} onCheckedChange={(publisherOnly) => set({ publisherOnly })} />
                Publisher only
              </Label>
              {state.publisherOnly && (
                <ToggleGroup type="single" variant="outline" value={state.status} onValueChange={(value) => value && set({ status: value as 'Draft' | 'Published' })}>
                  <ToggleGroupItem value="Draft" size="sm">
                    Draft
                  </ToggleGroupItem>
                  <ToggleGroupItem value="Published" size="sm">
                    Published
                  </ToggleGroupItem>
                </ToggleGroup>
              )}
            </div>
          )}
        </div>
      )}
      <div className="qm-flex qm-justify-end qm-gap-2">
        <Button
          type="button"
          variant="outline"
          onClick={() => {
            run.current.cancel();
            props.onCancel();
          }}
        >
          Cancel
        </Button>
        <Button type="submit" disabled={!check.valid || uploading}>
          {submitText(props.submitLabel, uploading, !!state.pending)}
        </Button>
      </div>
    </form>
  );
}
