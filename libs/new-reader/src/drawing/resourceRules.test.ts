import { describe, expect, it } from 'vitest';
import { placeResource, rectForVariant } from './resourceRules';

const page = { width: 600, height: 800 };
const zero = { x: 0, y: 0, width: 0, height: 0 };
interface Resource {
  type: string;
  data: { rect?: typeof zero; url?: string; variant?: string };
}
const clip = (url: string, variant = 'Embedded', rect = zero): Resource => ({ type: 'Media', data: { url, variant, rect } });

describe('placeResource', () => {
  it.each<[string, Resource, number | undefined, typeof zero]>([
    ['an image is 240 by 180, centred', { type: 'Image', data: { url: 'a.png', rect: zero } }, undefined, { x: 180, y: 310, width: 240, height: 180 }],
    ['a video of unknown shape is 16:9', clip('https://v.example/a.mp4'), undefined, { x: 140, y: 310, width: 320, height: 180 }],
    ['a portrait clip (9:16) stands upright', clip('https://v.example/a.mp4'), 9 / 16, { x: 210, y: 240, width: 180, height: 320 }],
    ['a square clip', clip('https://v.example/a.webm'), 1, { x: 140, y: 240, width: 320, height: 320 }],
    ['audio is the player bar', clip('https://a.example/song.MP3'), undefined, { x: 150, y: 373, width: 300, height: 54 }],
    ['an icon sits 14 from the right edge, level with the middle', clip('https://v.example/a.mp4', 'Icon', { x: 5, y: 5, width: 300, height: 200 }), undefined, { x: 546, y: 380, width: 40, height: 40 }],
    ['its own size is kept', { type: 'Image', data: { rect: { x: 0, y: 0, width: 100, height: 50 } } }, undefined, { x: 250, y: 375, width: 100, height: 50 }],
    ['too big for the page is shrunk to 80%, keeping its shape', { type: 'Image', data: { rect: { x: 0, y: 0, width: 1200, height: 400 } } }, undefined, { x: 60, y: 320, width: 480, height: 160 }],
    ['an unknown type takes the image’s size', { type: 'Other', data: {} }, undefined, { x: 180, y: 310, width: 240, height: 180 }],
  ])('%s', (_name, anno, ratio, rect) => expect(placeResource(anno, page, ratio).data.rect).toEqual(rect));
});

describe('rectForVariant', () => {
  const frame = { x: 100, y: 100, width: 320, height: 180 };
  it.each([
    ['to an icon about the same centre', 'Icon', undefined, false, { x: 240, y: 170, width: 40, height: 40 }],
    ['back on the page at 16:9', 'Embedded', undefined, false, { x: 100, y: 100, width: 320, height: 180 }],
    ['a portrait clip on the page', 'Embedded', 9 / 16, false, { x: 170, y: 30, width: 180, height: 320 }],
    ['audio on the page is the bar', 'Embedded', undefined, true, { x: 110, y: 163, width: 300, height: 54 }],
  ] as const)('%s', (_name, variant, ratio, audio, rect) => expect(rectForVariant(frame, variant, ratio, audio)).toEqual(rect));

  it('keeps the frame on the page near its top-left corner', () => {
    expect(rectForVariant({ x: 0, y: 0, width: 40, height: 40 }, 'Embedded')).toEqual({ x: 0, y: 0, width: 320, height: 180 });
  });
});
