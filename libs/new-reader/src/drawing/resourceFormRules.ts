import { canPlayMedia, checkURLForMediaType, isAudioUrl, mediaRatioOf } from '@quillmere/annotations';
import { mediaFileType } from './mediaUpload';
import { rectForVariant } from './resourceRules';

export type ResourceKind = 'Image' | 'Media';
export type ResourceVariant = 'Embedded' | 'Icon';

export interface PublisherOptions {
  type: 'Publisher' | null;
  status: 'Draft' | 'Published' | null;
}

/** What the resource form gives back. */
export interface ResourceValues {
  kind: ResourceKind;
  url: string;
  variant: ResourceVariant;
  description: string;
  /** Only when publisher options were offered. */
  options?: PublisherOptions;
}

/** A file chosen in the upload tab, not yet uploaded. */
export interface PendingUpload {
  file: { name: string };
  title: string;
  agreed: boolean;
}

/** The image or clip being edited. */
export interface ExistingResource {
  type: string;
  data: { url?: string | null; variant?: string | null; description?: string | null };
  options?: { type?: string | null; status?: string | null } | null;
}

export const DESCRIPTION_LIMIT = 300;

export const WRONG_KIND_IMAGE = 'This is an image: choose another image.';
export const WRONG_KIND_CLIP = 'This is a video or audio clip: choose another clip.';
export const UNKNOWN_KIND = 'This kind of file can’t be added. Choose an image, video or audio file.';
export const NOT_A_WEB_LINK = 'That doesn’t look like a web link.';
export const CANNOT_PLAY = 'This can’t be played. Try YouTube, Vimeo, or a link to an image, video or audio file.';
export const TICK_AGREEMENT = 'Tick the agreement above to upload it.';
export const UPLOAD_FAILED = 'The upload failed. Please try again.';

export interface FormState {
  url: string;
  variant: ResourceVariant;
  description: string;
  publisherOnly: boolean;
  status: 'Draft' | 'Published';
  pending: PendingUpload | undefined;
}

/** The form's first values: empty for a new resource, else the edited item's own. */
export function initialFormState(existing?: ExistingResource): FormState {
  return {
    url: existing?.data.url ?? '',
    variant: existing?.data.variant === 'Icon' ? 'Icon' : 'Embedded',
    description: existing?.data.description ?? '',
    publisherOnly: existing?.options?.type === 'Publisher',
    status: existing?.options?.status === 'Published' ? 'Published' : 'Draft',
    pending: undefined,
  };
}

const isWebLink = (url: string) => /^https?:\/\//i.test(url.trim());

/** The kind the current choice makes: a pending file by its type, else the link by what it points at. */
export function kindOf(url: string, pending: PendingUpload | undefined): ResourceKind | undefined {
  if (pending) {
    const type = mediaFileType(pending.file);
    if (!type) return undefined;
    return type.mimeType.startsWith('image/') ? 'Image' : 'Media';
  }
  if (!url.trim()) return undefined;
  return checkURLForMediaType(url.trim())?.type === 'IMAGE' ? 'Image' : 'Media';
}

export interface FormCheck {
  kind: ResourceKind | undefined;
  valid: boolean;
  /** Shown as an alert; nothing for an empty link. */
  problem: string | undefined;
}

/** Whether the choice can be submitted, and what to tell the user when it cannot. */
export function checkForm(state: Pick<FormState, 'url' | 'pending'>, existing?: ExistingResource): FormCheck {
  const kind = kindOf(state.url, state.pending);
  const fixedKind = existing ? (existing.type === 'Image' ? 'Image' : 'Media') : undefined;
  if (fixedKind && kind && kind !== fixedKind) {
    return { kind, valid: false, problem: fixedKind === 'Image' ? WRONG_KIND_IMAGE : WRONG_KIND_CLIP };
  }
  if (state.pending) {
    if (!kind) return { kind, valid: false, problem: UNKNOWN_KIND };
    if (!state.pending.agreed) return { kind, valid: false, problem: TICK_AGREEMENT };
    return { kind, valid: true, problem: undefined };
  }
  const url = state.url.trim();
  if (!url) return { kind, valid: false, problem: undefined };
  // A web link first: a link of another scheme that merely ends in ".mp4" is not taken.
  if (!isWebLink(url)) return { kind, valid: false, problem: NOT_A_WEB_LINK };
  if (kind === 'Media' && !canPlayMedia(url)) return { kind, valid: false, problem: CANNOT_PLAY };
  return { kind, valid: true, problem: undefined };
}

/** The submit button's text. */
export function submitText(submitLabel: 'Add' | 'Save', uploading: boolean, pending: boolean): string {
  if (uploading) return 'Uploading…';
  if (pending) return submitLabel === 'Add' ? 'Upload and add' : 'Upload and save';
  return submitLabel;
}

/** What the form gives back once its link is known (the uploaded item's link for a file). */
export function formValues(state: FormState, kind: ResourceKind, url: string, publisherOffered: boolean): ResourceValues {
  const values: ResourceValues = {
    kind,
    url: url.trim(),
    variant: state.variant,
    description: state.description.trim().slice(0, DESCRIPTION_LIMIT),
  };
  if (publisherOffered) {
    values.options = state.publisherOnly ? { type: 'Publisher', status: state.status } : { type: null, status: null };
  }
  return values;
}

/** The message shown under the upload tab for a failed upload, or nothing for a cancel. */
export function uploadFailureText(error: unknown, cancelled: boolean): string | undefined {
  if (cancelled) return undefined;
  const message = error instanceof Error ? error.message.trim() : '';
  return message || UPLOAD_FAILED;
}

/**
 * Runs one upload at a time with its own abort handle. Cancelling aborts it, and an upload that
 * finishes after the cancel gives nothing back, so it is never added.
 */
export class UploadRun<R> {
  private controller: AbortController | undefined;

  get busy(): boolean {
    return this.controller !== undefined;
  }

  async start(upload: (signal: AbortSignal) => Promise<R>): Promise<{ done: R } | { error: string } | { cancelled: true }> {
    this.controller?.abort();
    const controller = new AbortController();
    this.controller = controller;
    try {
      const done = await upload(controller.signal);
      if (controller.signal.aborted) return { cancelled: true };
      return { done };
    } catch (error) {
      if (controller.signal.aborted) return { cancelled: true };
      return { error: uploadFailureText(error, false)! };
    } finally {
      if (this.controller === controller) this.controller = undefined;
    }
  }

  cancel(): void {
    this.controller?.abort();
    this.controller = undefined;
  }
}

interface EditableResource {
  type: string;
  options?: unknown;
  data: { rect?: { x: number; y: number; width: number; height: number }; url?: string | null; variant?: string | null; description?: string | null };
}

/**
 * An edited image or clip with the form's values. A clip switched between on the page and as an
 * icon gets the other frame about the same centre; otherwise the frame stays as the user left it.
 */
export function withResourceValues<T extends EditableResource>(anno: T, values: ResourceValues, now: string): T {
  const data = { ...anno.data, url: values.url, description: values.description };
  if (anno.type === 'Media') {
    const variant = values.variant;
    if (anno.data.rect && (anno.data.variant === 'Icon' ? 'Icon' : 'Embedded') !== variant) {
      data.rect = rectForVariant(anno.data.rect, variant, mediaRatioOf({ url: values.url }) ?? 16 / 9, isAudioUrl(values.url));
    }
    data.variant = variant;
  }
  return { ...anno, options: values.options ?? anno.options, data, clientUpdated: now };
}
