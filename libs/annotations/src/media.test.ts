import { describe, expect, it, vi } from 'vitest';
import {
  checkURLForMediaType,
  extractYouTubeId,
  isAudioUrl,
  isYouTubeShort,
  mediaCaption,
  mediaRatioOf,
  onMeasuredRatio,
  setMeasuredRatio,
  SHORTS_RATIO,
  titleFromFileName,
  VIDEO_RATIO,
} from './media';

describe('the media type of a link', () => {
  it.each([
    ['https://cdn.example.org/pictures/cat.JPG?size=large', 'IMAGE', 'JPG'],
    ['https://cdn.example.org/a.webp#top', 'IMAGE', 'WEBP'],
    ['https://cdn.example.org/book.pdf', 'PDF', 'PDF'],
    ['http://127.0.0.1:4320/clips/landscape.webm', 'VIDEO', 'WEBM'],
    ['https://cdn.example.org/song.mp3#t=10', 'AUDIO', 'MP3'],
    ['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'VIDEO', 'YouTube Video'],
    ['https://youtu.be/dQw4w9WgXcQ', 'VIDEO', 'YouTube Video'],
    ['m.youtube.com/shorts/abcdefghijk', 'VIDEO', 'YouTube Video'],
    ['https://vimeo.com/76979871', 'VIDEO', 'Vimeo Video'],
    ['https://news.example.co.uk:8443/story?id=3', 'EXTERNAL', 'External Resource'],
    // Not a web link at all: never taken for something playable.
    ['javascript:alert(1)', 'EXTERNAL', 'External Resource'],
    ['just some words', 'EXTERNAL', 'External Resource'],
  ])('%s is %s (%s)', (url, type, format) => {
    expect(checkURLForMediaType(url)).toEqual({ type, format });
  });

  it('gives nothing for an empty link', () => {
    expect(checkURLForMediaType('')).toBeUndefined();
    expect(checkURLForMediaType(undefined)).toBeUndefined();
  });

  it('counts audio for the player only when the whole link ends in an audio extension', () => {
    expect(isAudioUrl('https://x.org/a.MP3')).toBe(true);
    expect(isAudioUrl('https://x.org/a.mp3#t=1')).toBe(false);
    expect(checkURLForMediaType('https://x.org/a.mp3#t=1')?.type).toBe('AUDIO');
  });
});

describe('video site ids', () => {
  it.each([
    ['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=4', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/embed/a_b-c1234XY', 'a_b-c1234XY'],
    ['https://youtube.com/v/dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://youtube.com/shorts/abcdefghijk?feature=share', 'abcdefghijk'],
    ['https://youtu.be/dQw4w9WgXcQ?t=30', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/watch?list=PL1&vv=dQw4w9WgXcQ', undefined],
    ['https://www.youtube.com/embed/short', undefined],
    ['https://notyoutube.com/watch?v=dQw4w9WgXcQ', undefined],
    ['https://vimeo.com/76979871', undefined],
  ])('%s → %s', (url, id) => {
    expect(extractYouTubeId(url)).toBe(id);
  });

  it('knows a short by its path', () => {
    expect(isYouTubeShort('https://www.youtube.com/shorts/abcdefghijk')).toBe(true);
    expect(isYouTubeShort('https://www.youtube.com/watch?v=abcdefghijk')).toBe(false);
  });
});

describe('clip shapes', () => {
  it.each([
    ['a short', { url: 'https://youtube.com/shorts/abcdefghijk', variant: 'Embedded' }, SHORTS_RATIO],
    ['a video site link', { url: 'https://youtu.be/dQw4w9WgXcQ', variant: 'Embedded' }, VIDEO_RATIO],
    ['a video file not yet loaded', { url: 'https://x.org/never-measured.webm', variant: 'Embedded' }, VIDEO_RATIO],
    ['audio', { url: 'https://x.org/a.wav', variant: 'Embedded' }, undefined],
    ['an icon', { url: 'https://x.org/a.webm', variant: 'Icon' }, undefined],
    ['no data', undefined, undefined],
  ])('%s', (_name, data, ratio) => {
    expect(mediaRatioOf(data)).toBe(ratio);
  });

  it('takes a video file’s measured shape, tells every listener once per real change', () => {
    const url = 'https://x.org/portrait.webm';
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = onMeasuredRatio(url, first);
    onMeasuredRatio(url, second);
    setMeasuredRatio(url, 9 / 16);
    setMeasuredRatio(url, 9 / 16 + 0.0004);
    expect(mediaRatioOf({ url, variant: 'Embedded' })).toBe(9 / 16);
    expect(first).toHaveBeenCalledTimes(1);
    stopFirst();
    setMeasuredRatio(url, 1);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenLastCalledWith(1);
    // A shape a broken player might report is not kept.
    setMeasuredRatio(url, NaN);
    setMeasuredRatio(url, 0);
    expect(mediaRatioOf({ url, variant: 'Embedded' })).toBe(1);
  });
});

describe('captions and titles', () => {
  it.each([
    [{ url: 'https://x.org/a.mp3', description: '  Chapter one  ' }, 'Chapter one'],
    [{ url: 'https://www.example.org/a.mp3' }, 'Audio · example.org'],
    [{ url: 'https://youtu.be/dQw4w9WgXcQ', description: ' ' }, 'YouTube video'],
    [{ url: 'https://media.example.org/clip.webm' }, 'Video · media.example.org'],
    [{ url: 'clip.webm' }, 'Video'],
  ])('%o is captioned %s', (data, caption) => {
    expect(mediaCaption(data)).toBe(caption);
  });

  it.each([
    ['field_trip--day-2.mp4', 'field trip day 2'],
    ['__notes__.m4a', 'notes'],
    ['no extension', 'no extension'],
    ['archive.tar.gz', 'archive.tar'],
  ])('%s is titled %s', (name, title) => {
    expect(titleFromFileName(name)).toBe(title);
  });
});
