import { describe, expect, it } from 'vitest';
import {
  CANNOT_PLAY,
  NOT_A_WEB_LINK,
  TICK_AGREEMENT,
  UNKNOWN_KIND,
  UPLOAD_FAILED,
  UploadRun,
  WRONG_KIND_CLIP,
  WRONG_KIND_IMAGE,
  checkForm,
  formValues,
  initialFormState,
  submitText,
  withResourceValues,
  type ExistingResource,
  type PendingUpload,
} from './resourceFormRules';

const image: ExistingResource = { type: 'Image', data: { url: 'https://example.org/a.png', description: 'A map' } };
const clip: ExistingResource = {
  type: 'Media',
  data: { url: 'https://example.org/a.mp4', variant: 'Icon' },
  options: { type: 'Publisher', status: 'Published' },
};
const file = (name: string, agreed = true): PendingUpload => ({ file: { name }, title: 'T', agreed });

describe('the resource form', () => {
  it.each<[string, string, PendingUpload | undefined, ExistingResource | undefined, { valid: boolean; kind?: string; problem?: string }]>([
    ['an empty link shows nothing', '', undefined, undefined, { valid: false, kind: undefined, problem: undefined }],
    ['an image link', 'https://example.org/p.JPG', undefined, undefined, { valid: true, kind: 'Image' }],
    ['a video-site link', 'https://www.youtube.com/watch?v=dQw4w9WgXcQ', undefined, undefined, { valid: true, kind: 'Media' }],
    ['a web page nobody can play', 'https://example.org/page', undefined, undefined, { valid: false, kind: 'Media', problem: CANNOT_PLAY }],
    ['an MP4 under another scheme', 'file:///etc/clip.mp4', undefined, undefined, { valid: false, problem: NOT_A_WEB_LINK }],
    ['a script link ending in an image extension', 'javascript:alert(1)//x.png', undefined, undefined, { valid: false, problem: NOT_A_WEB_LINK }],
    ['editing an image, pasting a video', 'https://youtu.be/dQw4w9WgXcQ', undefined, image, { valid: false, problem: WRONG_KIND_IMAGE }],
    ['editing a clip, choosing an image file', '', file('photo.png'), clip, { valid: false, problem: WRONG_KIND_CLIP }],
    ['a file of a known kind, agreed', '', file('Talk.MOV'), undefined, { valid: true, kind: 'Media' }],
    ['a file without the agreement', '', file('a.png', false), undefined, { valid: false, kind: 'Image', problem: TICK_AGREEMENT }],
    ['a file of an unknown kind', '', file('notes.docx'), undefined, { valid: false, kind: undefined, problem: UNKNOWN_KIND }],
    // The chosen file wins over a link that would be refused.
    ['a file over a bad link', 'ftp://x', file('a.gif'), undefined, { valid: true, kind: 'Image' }],
  ])('%s', (_, url, pending, existing, expected) => {
    expect(checkForm({ url, pending }, existing)).toMatchObject(expected);
  });

  it('starts from the edited item, and empty for a new one', () => {
    expect(initialFormState(clip)).toMatchObject({ url: clip.data.url, variant: 'Icon', description: '', publisherOnly: true, status: 'Published' });
    expect(initialFormState(image)).toMatchObject({ variant: 'Embedded', description: 'A map', publisherOnly: false, status: 'Draft' });
    expect(initialFormState()).toMatchObject({ url: '', variant: 'Embedded', pending: undefined });
  });

  it('labels its submit button by what it will do', () => {
    expect([submitText('Add', false, false), submitText('Add', false, true), submitText('Save', false, true), submitText('Save', true, true)]).toEqual([
      'Add',
      'Upload and add',
      'Upload and save',
      'Uploading…',
    ]);
  });

  it('gives back trimmed values, and publisher options only when offered', () => {
    const state = { ...initialFormState(), description: `  ${'d'.repeat(310)} `, publisherOnly: true, status: 'Draft' as const };
    const values = formValues(state, 'Image', ' https://example.org/a.png ', false);
    expect(values).toEqual({ kind: 'Image', url: 'https://example.org/a.png', variant: 'Embedded', description: 'd'.repeat(300) });
    expect(formValues(state, 'Image', 'u', true).options).toEqual({ type: 'Publisher', status: 'Draft' });
    expect(formValues({ ...state, publisherOnly: false }, 'Image', 'u', true).options).toEqual({ type: null, status: null });
  });
});

describe('an upload run', () => {
  const deferred = <T,>() => {
    let resolve!: (value: T) => void;
    let reject!: (error: unknown) => void;
    const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
    return { promise, resolve, reject };
  };

  it('gives nothing back for an upload that finishes after a cancel', async () => {
    const run = new UploadRun<string>();
    const upload = deferred<string>();
    let signal: AbortSignal | undefined;
    const result = run.start((s) => ((signal = s), upload.promise));
    expect(run.busy).toBe(true);
    run.cancel();
    expect(signal?.aborted).toBe(true);
    upload.resolve('https://content.example/new.mp4');
    expect(await result).toEqual({ cancelled: true });
    expect(run.busy).toBe(false);
  });

  it('shows a failure in its own words, else a general one, and a cancel as nothing', async () => {
    const run = new UploadRun<string>();
    expect(await run.start(() => Promise.reject(new Error('Please sign in again to upload.')))).toEqual({ error: 'Please sign in again to upload.' });
    expect(await run.start(() => Promise.reject('boom'))).toEqual({ error: UPLOAD_FAILED });
    const failing = deferred<string>();
    const cancelled = run.start(() => failing.promise);
    run.cancel();
    failing.reject(new Error('Upload cancelled'));
    expect(await cancelled).toEqual({ cancelled: true });
    expect(await run.start(() => Promise.resolve('ok'))).toEqual({ done: 'ok' });
  });
});

describe('saving an edited resource', () => {
  const rect = { x: 100, y: 200, width: 320, height: 180 };
  const values = (variant: 'Embedded' | 'Icon', url = 'https://example.org/a.mp4') => ({ kind: 'Media' as const, url, variant, description: 'New' });

  it('gives a clip switched to an icon the icon frame about the same centre, and keeps the frame otherwise', () => {
    const clip = { type: 'Media', options: { type: null, status: null }, data: { rect, url: 'https://example.org/a.mp4', variant: 'Embedded' } };
    expect(withResourceValues(clip, values('Icon'), 'now').data).toMatchObject({ variant: 'Icon', description: 'New', rect: { x: 240, y: 270, width: 40, height: 40 } });
    expect(withResourceValues(clip, values('Embedded', 'https://example.org/b.mp4'), 'now').data).toMatchObject({ url: 'https://example.org/b.mp4', rect });
    const icon = { ...clip, data: { ...clip.data, rect: { x: 240, y: 270, width: 40, height: 40 }, variant: 'Icon' } };
    // Back on the page as an audio bar, when the link is a sound.
    expect(withResourceValues(icon, values('Embedded', 'https://example.org/a.mp3'), 'now').data.rect).toEqual({ x: 110, y: 263, width: 300, height: 54 });
  });

  it('keeps an item’s own options unless the form offered them', () => {
    const image = { type: 'Image', options: { type: 'Publisher', status: 'Draft' }, data: { rect, url: 'https://example.org/a.png' } };
    expect(withResourceValues(image, { kind: 'Image', url: 'https://example.org/b.png', variant: 'Embedded', description: '' }, 'now').options).toEqual(image.options);
    expect(withResourceValues(image, { kind: 'Image', url: 'u', variant: 'Embedded', description: '', options: { type: null, status: null } }, 'now').options).toEqual({ type: null, status: null });
  });
});
