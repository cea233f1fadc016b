import { describe, expect, it } from 'vitest';
import {
  clearAfter,
  coverFile,
  createItemBody,
  emptyWizardValues,
  fileContentType,
  nextEnabled,
  stepErrors,
  suggestedName,
  urlIsPdf,
  wrapCoverText,
  type WizardValues,
} from './uploadWizard';
import { cloudsHeading, contentSettingsCloudIds, contentSettingsUpdate } from './contentSettings';

const file = (name: string, type: string, size = 10) => ({ name, type, size });
const values = (fields: Partial<WizardValues> & { content?: WizardValues['content'] }): WizardValues => ({ ...emptyWizardValues(), ...fields });

describe('the types a file is taken as', () => {
  it.each([
    ['book', file('a.pdf', 'application/pdf'), { mimeType: 'application/pdf', extension: 'pdf' }],
    ['book', file('a.epub', 'application/epub+zip'), { mimeType: 'application/epub+zip', extension: 'epub' }],
    // The system's MIME table has other names for these two; what is sent is the table's type.
    ['audio', file('tone.wav', 'audio/x-wav'), { mimeType: 'audio/wav', extension: 'wav' }],
    ['audio', file('talk.m4a', 'audio/mp4'), { mimeType: 'audio/x-m4a', extension: 'm4a' }],
    ['audio', file('song.mp3', 'audio/mpeg'), { mimeType: 'audio/mpeg', extension: 'mp3' }],
    ['image', file('p.JPEG', ''), { mimeType: 'image/jpeg', extension: 'jpg' }],
    ['video', file('v.webm', 'application/octet-stream'), { mimeType: 'video/webm', extension: 'webm' }],
    ['image', file('p.webp', 'image/webp'), undefined],
    ['book', file('a.pdf', 'text/plain'), undefined],
    ['audio', file('video.mp4', 'video/mp4'), undefined],
  ] as const)('%s: %j', (key, chosen, taken) => {
    expect(fileContentType(key, chosen)).toEqual(taken);
  });
});

describe("each step's messages", () => {
  const book = (content: WizardValues['content']) => values({ content: { type: 'book', ...content } });
  it.each([
    [0, values({}), ['Please select a content type']],
    [1, book({ file: file('a.pdf', 'application/pdf') }), []],
    [1, book({ url: 'https://x.test/book.PDF' }), []],
    [1, book({ url: 'https://x.test/book.pdf?page=2' }), ['Content must be one of these types: pdf, epub']],
    [1, book({ url: 'not a url' }), ['Invalid URL format']],
    [1, book({ file: file('a.txt', 'text/plain') }), ['Content must be one of these types: pdf, epub']],
    [1, book({ file: file('a.pdf', 'application/pdf'), url: 'https://x.test/b.pdf' }), ['Either a file OR a URL must be provided']],
    [1, book({}), ['Either a file OR a URL must be provided']],
    [1, book({ file: file('a.pdf', 'application/pdf', 0) }), ['The file is empty']],
    [1, values({ content: { type: 'website', url: 'https://museum.test/' } }), []],
    [1, values({ content: { type: 'website', file: file('a.pdf', 'application/pdf') } }), ['Website content should only have a URL']],
    [1, values({ content: { type: 'website' } }), ['Website content should only have a URL']],
    [1, values({ content: { type: 'zip' as never, url: 'https://x.test/a.zip' } }), ['Invalid content type']],
    [2, values({}), ['A thumbnail is required']],
    [3, values({ title: '   ' }), ['A title is required']],
    [5, values({}), ['You must agree to the terms and conditions']],
    [5, values({ termsAndConditions: true }), []],
  ])('step %i', (step, given, messages) => {
    expect(stepErrors(step, given)).toEqual(messages);
  });

  it.each([
    [1, values({ content: { type: 'book', url: '  ' } }), undefined, false],
    [3, values({ title: ' ' }), undefined, false],
    [4, values({ clouds: [] }), 'c1', false],
    [4, values({ clouds: [] }), undefined, true],
  ])('Next on step %i', (step, given, startCloud, enabled) => {
    expect(nextEnabled(step, given, startCloud)).toBe(enabled);
  });
});

describe('a change clears the later steps', () => {
  const filled: WizardValues = {
    content: { type: 'book', file: file('a.pdf', 'application/pdf') },
    thumbnail: 'data:image/png;base64,AA==',
    title: 'A',
    description: 'd',
    printable: true,
    comments: true,
    clouds: ['c1', 'c2'],
    termsAndConditions: true,
  };
  it('a new type clears the file, the cover, the details, the clouds (back to the starting cloud) and the agreement', () => {
    expect(clearAfter('type', { ...filled, content: { ...filled.content, type: 'audio' } }, 'c1')).toEqual({
      content: { type: 'audio' },
      thumbnail: undefined,
      title: '',
      description: '',
      printable: undefined,
      comments: undefined,
      clouds: ['c1'],
      termsAndConditions: false,
    });
  });
  it.each([
    // The title goes back to what the chosen file suggests.
    ['thumbnail', { title: 'a', clouds: [], termsAndConditions: false, thumbnail: filled.thumbnail }],
    ['clouds', { title: 'A', clouds: ['c1', 'c2'], termsAndConditions: false, thumbnail: filled.thumbnail }],
  ] as const)('a change of %s keeps the steps before', (field, kept) => {
    const next = clearAfter(field, filled, undefined);
    expect({ title: next.title, clouds: next.clouds, termsAndConditions: next.termsAndConditions, thumbnail: next.thumbnail }).toEqual(kept);
  });
});

describe('the cover as a file', () => {
  it.each([
    ['data:image/png;base64,iVBO', { mimeType: 'image/png', extension: 'png', bytes: [0x89, 0x50, 0x4e] }],
    ['data:image/jpeg;base64,/9j/', { mimeType: 'image/jpeg', extension: 'jpg', bytes: [0xff, 0xd8, 0xff] }],
  ])('%s', (url, expected) => {
    const { bytes, ...rest } = coverFile(url);
    expect({ ...rest, bytes: [...bytes] }).toEqual(expected);
  });
  it.each([
    ['data:image/webp;base64,UklG', 'File extension webp is not allowed. Allowed extensions are: jpg, png, gif'],
    ['data:image/svg+xml;base64,PHN2', 'File extension svg+xml is not allowed. Allowed extensions are: jpg, png, gif'],
    ['https://x.test/cover.png', 'Invalid base64 string format'],
    ['data:image/png,raw', 'Invalid base64 string format'],
  ])('refuses %s', (url, message) => {
    expect(() => coverFile(url)).toThrow(message);
  });
});

describe('the create request', () => {
  it.each([
    ['website', { url: ' https://museum.test/ ' }, { type: 'Media', downloadURI: 'https://museum.test/', bookbytesUploadId: undefined }],
    ['document', { file: file('a.docx', '') }, { type: 'Media', downloadURI: undefined, bookbytesUploadId: 'u1' }],
    ['book', { file: file('a.pdf', '') }, { type: 'EBook', downloadURI: undefined, bookbytesUploadId: 'u1' }],
    ['audio', { file: file('a.wav', '') }, { type: 'EBook', downloadURI: undefined, bookbytesUploadId: 'u1' }],
  ] as const)('%s', (type, content, expected) => {
    const given = values({ content: { type, ...content }, title: ' Notes ', description: ' about it ', clouds: [] });
    const body = createItemBody(given, { bookbytes: 'url' in content ? undefined : 'u1', thumbnail: 't1' });
    expect(body).toMatchObject({ ...expected, title: 'Notes', description: 'about it', cloudIds: [], thumbnailUploadId: 't1', options: { printable: false, comments: false } });
  });
});

describe('names and text', () => {
  it.each([
    ['Field Notes.pdf', 'Field Notes'],
    ['https://x.test/books/Year%209.epub?x=1', 'Year 9'],
    ['https://museum.com', 'museum.com'],
    ['https://museum.example.test/', 'museum.example.test'],
    ['https://x.test/guide.com', 'guide.com'],
    ['archive.tar.gz', 'archive.tar'],
  ])('%s suggests %j', (source, name) => {
    expect(suggestedName(source)).toBe(name);
  });
  it.each([
    ['https://x.test/a.pdf', true],
    ['https://x.test/a.PDF#p=2', true],
    ['https://x.test/a.epub', false],
  ])('%s is a PDF: %s', (url, pdf) => {
    expect(urlIsPdf(url)).toBe(pdf);
  });

  const measure = (text: string) => text.length * 10;
  it.each([
    ['Field notes from the trip', ['Field', 'notes', 'from the', 'trip']],
    ['Photosynthesis', ['Photosyn', 'thesis']],
    ['a  b', ['a b']],
    ['', []],
  ])('%j wraps to 80 px as %j', (text, lines) => {
    expect(wrapCoverText(text, 80, measure)).toEqual(lines);
  });
});

describe('the content settings sheet', () => {
  it.each([
    ['chosen only', ['a'], ['a', 'b'], ['a', 'b'], ['a']],
    ['keeps a holding cloud that was not offered', ['a'], ['a', 'other-school'], ['a', 'b'], ['a', 'other-school']],
    ['none chosen, none hidden', [], ['a'], ['a'], []],
  ])('%s', (_case, chosen, holding, offered, saved) => {
    expect(contentSettingsCloudIds(chosen, holding, offered)).toEqual(saved);
  });

  it('sends the record with the changes and its options as they were', () => {
    const now = new Date('2025-03-01T10:00:00.000Z');
    const body = contentSettingsUpdate(
      { id: 'b1', title: 'Old', created: '2024-01-01T00:00:00.000Z', updated: 'x', deleted: false, options: { printable: true, disableComments: true } } as never,
      { title: ' New ', description: ' d ', cloudIds: ['a'] },
      now,
    );
    expect(body).toMatchObject({
      id: 'b1',
      title: 'New',
      description: 'd',
      type: 'EBook',
      options: { disableComments: true, printable: true },
      cloudIds: ['a'],
      cloudAction: 'replace',
      fileSize: 0,
      created: '2024-01-01T00:00:00.000Z',
      updated: '2025-03-01T10:00:00.000Z',
      deleted: false,
    });
  });

  it.each([
    [0, 'In no clouds'],
    [1, 'In 1 cloud'],
    [3, 'In 3 clouds'],
  ])('%i clouds read %j', (count, text) => {
    expect(cloudsHeading(count).count).toBe(text);
  });
});
