import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ResourceForm, contentChoices, titleFromFileName } from './ResourceForm';

afterEach(cleanup);

// The checkbox measures itself; the test document has no layout to observe.
beforeAll(() => {
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function renderForm(uploadMedia = vi.fn()) {
  const onSubmit = vi.fn();
  const onCancel = vi.fn();
  render(<ResourceForm submitLabel="Add" onSubmit={onSubmit} onCancel={onCancel} mediaContent={[]} uploadMedia={uploadMedia} publisherOffered={false} />);
  return { onSubmit, onCancel, uploadMedia };
}

function chooseFile(name: string) {
  fireEvent.click(screen.getByRole('radio', { name: 'Upload' }));
  fireEvent.change(screen.getByLabelText('Choose an image, video or audio file'), { target: { files: [new File(['x'], name)] } });
  fireEvent.click(screen.getByRole('checkbox'));
}

describe('ResourceForm', () => {
  it('adds a clip by link, with how it shows and its description trimmed', () => {
    const { onSubmit } = renderForm();
    expect(button('Add').disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Link'), { target: { value: 'https://youtu.be/dQw4w9WgXcQ' } });
    fireEvent.click(screen.getByRole('radio', { name: 'As an icon' }));
    fireEvent.change(screen.getByLabelText('Description (optional)'), { target: { value: ' A song ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(onSubmit).toHaveBeenCalledWith({ kind: 'Media', url: 'https://youtu.be/dQw4w9WgXcQ', variant: 'Icon', description: 'A song' });
  });

  it('uploads a chosen file first and adds it by the uploaded link', async () => {
    const upload = deferred<{ downloadURI: string }>();
    const { onSubmit, uploadMedia } = renderForm(vi.fn(() => upload.promise));
    chooseFile('Field_trip-map.png');
    expect((screen.getByPlaceholderText('What it is') as HTMLInputElement).value).toBe('Field trip map');
    fireEvent.click(screen.getByRole('button', { name: 'Upload and add' }));
    expect(button('Uploading…').disabled).toBe(true);
    expect(uploadMedia).toHaveBeenCalledWith(expect.any(File), 'Field trip map', expect.any(AbortSignal));
    await act(async () => upload.resolve({ downloadURI: 'https://content.example/map.png' }));
    expect(onSubmit).toHaveBeenCalledWith(expect.objectContaining({ kind: 'Image', url: 'https://content.example/map.png' }));
  });

  it('shows a failed upload under the upload tab and lets the user try again', async () => {
    const uploadMedia = vi.fn().mockRejectedValueOnce(new Error('This file is too big to upload: images can be up to 25 MB.')).mockResolvedValueOnce({ downloadURI: 'https://c.example/a.png' });
    const { onSubmit } = renderForm(uploadMedia);
    chooseFile('a.png');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Upload and add' })));
    expect(screen.getByText('This file is too big to upload: images can be up to 25 MB.')).toBeTruthy();
    expect(onSubmit).not.toHaveBeenCalled();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Upload and add' })));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('adds nothing when cancelled during an upload, even if the upload then finishes', async () => {
    const upload = deferred<{ downloadURI: string }>();
    let signal: AbortSignal | undefined;
    const { onSubmit, onCancel } = renderForm(vi.fn((_file, _title, s: AbortSignal) => ((signal = s), upload.promise)));
    chooseFile('clip.mp4');
    fireEvent.click(screen.getByRole('button', { name: 'Upload and add' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(signal?.aborted).toBe(true);
    expect(onCancel).toHaveBeenCalled();
    await act(async () => upload.resolve({ downloadURI: 'https://c.example/clip.mp4' }));
    expect(onSubmit).not.toHaveBeenCalled();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps an edited image an image', () => {
    const onSubmit = vi.fn();
    render(
      <ResourceForm
        existing={{ type: 'Image', data: { url: 'https://example.org/a.png' } }}
        submitLabel="Save"
        onSubmit={onSubmit}
        onCancel={vi.fn()}
        mediaContent={[]}
        uploadMedia={vi.fn()}
        publisherOffered={false}
      />,
    );
    fireEvent.change(screen.getByLabelText('Link'), { target: { value: 'https://www.youtube.com/watch?v=dQw4w9WgXcQ' } });
    expect(screen.getByRole('alert').textContent).toBe('This is an image: choose another image.');
    expect(button('Save').disabled).toBe(true);
  });
});

describe('choosing from the user’s content', () => {
  it('keeps the asked kinds, newest first, each once', () => {
    const records = [
      { id: 'a', title: 'Old map', downloadURI: 'https://c/a.png', updated: '2026-01-01' },
      { id: 'b', title: 'Song', downloadURI: 'https://c/b.mp3', updated: '2026-03-01' },
      { id: 'c', title: 'Book', downloadURI: 'https://c/c.pdf', updated: '2026-04-01' },
      { id: 'a', title: 'Repeat', downloadURI: 'https://c/a.png', updated: '2026-05-01' },
      { id: 'd', title: 'New map', downloadURI: 'https://c/d.jpg', created: '2026-02-01' },
    ];
    expect(contentChoices(records, 'any').map((record) => record.id)).toEqual(['b', 'd', 'a']);
    expect(contentChoices(records, 'image').map((record) => record.title)).toEqual(['New map', 'Old map']);
    expect(contentChoices(records, 'media').map((record) => record.id)).toEqual(['b']);
  });

  it('lists the newest first, each with an icon by type and its format', () => {
    // As the books load gives them: the platform's own order, seeded items with one stamp, an
    // item just uploaded stamped now, and one whose update stamp is empty.
    const mediaContent = [
      { id: 'map', title: 'Field map', authorName: 'Tara Teacher', downloadURI: 'https://c/map.png', created: '2024-02-01T08:00:00.000Z', updated: '2024-02-01T08:00:00.000Z' },
      { id: 'song', title: 'Class song', authorName: '', downloadURI: 'https://c/song.mp3', created: '2025-06-01T08:00:00.000Z', updated: '' },
      { id: 'new', title: 'pond life clip', authorName: '', downloadURI: 'https://c/pond.webm', created: '2026-12-27T18:40:00.120Z', updated: '2026-12-27T18:40:00.120Z' },
    ];
    render(<ResourceForm submitLabel="Add" onSubmit={vi.fn()} onCancel={vi.fn()} mediaContent={mediaContent} uploadMedia={vi.fn()} publisherOffered={false} />);
    fireEvent.click(screen.getByRole('radio', { name: 'My content' }));
    const rows = screen.getAllByRole('button', { pressed: false }).map((row) => ({
      text: row.textContent,
      icon: [...(row.querySelector('svg')?.classList ?? [])].find((name) => /^lucide-(?!icon$)/.test(name)),
    }));
    expect(rows).toEqual([
      { text: 'pond life clipWEBM', icon: 'lucide-film' },
      { text: 'Class songMP3', icon: 'lucide-volume-2' },
      { text: 'Field mapPNG · Tara Teacher', icon: 'lucide-image' },
    ]);
  });

  it('titles an upload from its file name', () => {
    expect(titleFromFileName('my__class-trip--video.MP4')).toBe('my class trip video');
  });
});
