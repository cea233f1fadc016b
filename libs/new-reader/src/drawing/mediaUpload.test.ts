import { describe, expect, it, vi } from 'vitest';
import { SIGN_IN_TO_UPLOAD, UNKNOWN_FILE, UPLOADED_BUT_NOT_FOUND, UPLOAD_CANCELLED, mediaFileType, uploadMedia, uploadProblem } from './mediaUpload';

const MB = 1_000_000;

describe('mediaFileType', () => {
  it.each([
    ['clip.MOV', { mimeType: 'video/quicktime', extension: 'mov' }],
    ['my.holiday.jpeg', { mimeType: 'image/jpeg', extension: 'jpeg' }],
    ['voice.m4a', { mimeType: 'audio/mp4', extension: 'm4a' }],
    ['notes.pdf', undefined],
    ['mp4', undefined],
  ])('%s', (name, type) => expect(mediaFileType({ name })).toEqual(type));
});

describe('uploadProblem', () => {
  it.each([
    ['a 30 MB PNG', { name: 'a.png', size: 30 * MB }, false, 'This file is too big to upload: images can be up to 25 MB.'],
    ['a 25 MiB PNG exactly', { name: 'a.png', size: 26_214_400 }, true, undefined],
    ['a 200 MB MP4 in a web browser', { name: 'a.mp4', size: 200 * MB }, false, undefined],
    [
      'a 200 MB MP4 in the app',
      { name: 'a.mp4', size: 200 * MB },
      true,
      'This file is too big to upload: video and audio can be up to 150 MB in the app (use Quillmere in a web browser for bigger files).',
    ],
    ['a 600 MB WAV in a web browser', { name: 'a.wav', size: 600 * MB }, false, 'This file is too big to upload: video and audio can be up to 500 MB.'],
    ['a document', { name: 'a.docx', size: 10 }, false, UNKNOWN_FILE],
  ])('%s', (_name, file, inApp, problem) => expect(uploadProblem(file, inApp, 'Quillmere')).toBe(problem));
});

describe('uploadMedia', () => {
  const file = new File(['x'], 'Clip.WebM');
  const calls = (change: Partial<Parameters<typeof uploadMedia>[0]> = {}) => ({
    token: 'token',
    inApp: true,
    brand: 'Quillmere',
    uploadFile: vi.fn(async () => 'upload-1'),
    saveOwnContent: vi.fn(async () => 'book-1'),
    refreshBooks: vi.fn(async () => [{ id: 'book-0' }, { id: 'book-1', downloadURI: 'http://localhost:4300/uploads/u1.webm' }]),
    ...change,
  });

  it('uploads, saves to the user’s own content only, and answers the item found after the refresh', async () => {
    const c = calls();
    const item = await uploadMedia(c, file, 'My clip', new AbortController().signal);
    expect(item.downloadURI).toBe('http://localhost:4300/uploads/u1.webm');
    expect(c.uploadFile).toHaveBeenCalledWith('token', file, expect.objectContaining({ mimeType: 'video/webm', fileExtension: 'webm', resourceType: 'Bookbytes' }));
    expect(c.saveOwnContent).toHaveBeenCalledWith('token', { title: 'My clip', cloudIds: [], type: 'EBook', bookbytesUploadId: 'upload-1' });
  });

  it('does not make an item of an upload cancelled after the file went up', async () => {
    const controller = new AbortController();
    const c = calls({ uploadFile: vi.fn(async () => (controller.abort(), 'upload-1')) });
    await expect(uploadMedia(c, file, 'My clip', controller.signal)).rejects.toThrow(UPLOAD_CANCELLED);
    expect(c.saveOwnContent).not.toHaveBeenCalled();
  });

  it.each([
    ['signed out', { token: undefined }, SIGN_IN_TO_UPLOAD],
    ['not found after the refresh', { refreshBooks: vi.fn(async () => [{ id: 'book-1' }]) }, UPLOADED_BUT_NOT_FOUND],
    ['a failed upload keeps its own words', { uploadFile: vi.fn(async () => Promise.reject(new Error('Uploading the file: disk full'))) }, 'Uploading the file: disk full'],
  ])('fails with the reason when %s', async (_name, change, message) => {
    await expect(uploadMedia(calls(change), file, 'My clip', new AbortController().signal)).rejects.toThrow(message);
  });

  it('refuses a file it cannot take before sending anything', async () => {
    const c = calls();
    await expect(uploadMedia(c, new File(['x'], 'a.exe'), 't', new AbortController().signal)).rejects.toThrow(UNKNOWN_FILE);
    expect(c.uploadFile).not.toHaveBeenCalled();
  });
});
