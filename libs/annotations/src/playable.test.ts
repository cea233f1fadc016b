import { describe, expect, it } from 'vitest';
import { canPlayMedia } from './playable';

describe('playable clips', () => {
  it.each([
    ['http://127.0.0.1:4320/clips/landscape.webm', true],
    [' https://cdn.example.org/talk.MP4 ', true],
    ['https://cdn.example.org/song.mp3', true],
    ['https://youtu.be/dQw4w9WgXcQ', true],
    ['https://www.youtube.com/shorts/abcdefghijk', true],
    // Not a web link: shown as an outside resource, never handed to the player.
    ['javascript:alert(1)//.mp4', false],
    ['file:///home/pupil/clip.webm', false],
    ['//cdn.example.org/clip.webm', false],
    ['https://example.org/article', false],
    ['', false],
  ])('%s → %s', (url, playable) => {
    expect(canPlayMedia(url)).toBe(playable);
  });
});
