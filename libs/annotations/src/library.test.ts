import { describe, expect, it } from 'vitest';
import { libraryNote, libraryRecords, recordDetails, searchLibrary } from './library';

const record = (id: string, file: string, updated?: string, extra: Record<string, string> = {}) => ({
  id,
  title: id,
  downloadURI: `https://content.example.org/${file}`,
  updated,
  created: '2020-01-01T00:00:00Z',
  ...extra,
});

describe('the picker’s own content', () => {
  const content = [
    record('photo', 'a.png', '2026-01-02T00:00:00Z'),
    record('talk', 'b.mp4', '2026-01-03T00:00:00Z'),
    record('song', 'c.mp3', undefined),
    record('book', 'd.pdf', '2026-01-09T00:00:00Z'),
  ];
  const ids = (list: { id: string }[]) => list.map((r) => r.id);

  it.each([
    ['media', ['talk', 'song']],
    ['image', ['photo']],
    ['any', ['talk', 'photo', 'song']],
  ] as const)('keeps %s, newest first by update or else creation', (kinds, shown) => {
    expect(ids(libraryRecords([], content, kinds))).toEqual(shown);
  });

  it('lists this session’s uploads first and each record once', () => {
    const upload = record('talk', 'b.mp4', '2026-01-03T00:00:00Z', { title: 'uploaded' });
    const listed = libraryRecords([upload], content, 'media');
    expect(listed.map((r) => r.title)).toEqual(['uploaded', 'song']);
  });

  it('searches title and author, and lists at most 50', () => {
    const many = Array.from({ length: 60 }, (_, i) => record(`clip ${i}`, `${i}.webm`, undefined, { authorName: i % 2 ? 'Ms Reed' : 'Mr Hale' }));
    expect(searchLibrary(many, '  REED ').matching).toBe(30);
    const everything = searchLibrary(many, '');
    expect([everything.shown.length, everything.matching]).toEqual([50, 60]);
    expect(searchLibrary(many, 'clip 7 ms').shown.map((r) => r.id)).toEqual(['clip 7']);
  });

  it.each([
    [{ total: 0, matching: 0, shown: 0, kinds: 'media', canUpload: true }, 'No audio and video in your content yet. Upload a file in the Upload tab.'],
    [{ total: 0, matching: 0, shown: 0, kinds: 'image', canUpload: false }, 'No images in your content yet.'],
    [{ total: 3, matching: 0, shown: 0, kinds: 'any', canUpload: true }, 'Nothing matches your search.'],
    [{ total: 80, matching: 60, shown: 50, kinds: 'any', canUpload: true }, 'Showing the newest 50 of 60. Search to find the rest.'],
    [{ total: 3, matching: 3, shown: 3, kinds: 'any', canUpload: true }, undefined],
  ] as const)('says %o', (counts, note) => {
    expect(libraryNote(counts)).toBe(note);
  });

  it('describes a record by its format and author where known', () => {
    expect(recordDetails(record('a', 'x.webm', undefined, { authorName: 'Ms Reed' }))).toBe('WEBM · Ms Reed');
    expect(recordDetails({ id: 'b', downloadURI: null })).toBe('');
  });
});
