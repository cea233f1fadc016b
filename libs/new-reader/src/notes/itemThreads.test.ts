import { describe, expect, it } from 'vitest';
import { highlightLines, initialsOf, itemLabel, itemPip, itemVerb, pipName, pipTops, type ItemPip, type PipSubject } from './itemThreads';

const ME = 'u-me';
const HERE = 'cloud-here';

describe('itemPip', () => {
  it.each<[string, PipSubject, number, ItemPip | undefined]>([
    ['someone else’s shows who wrote it', { author: 'u2', visibleInClouds: [HERE] }, 3, { kind: 'theirs', comments: 3 }],
    ['my private one without comments has none', { author: ME }, 0, undefined],
    ['my private one with two comments shows them', { author: ME }, 2, { kind: 'private', comments: 2 }],
    ['mine shared only in another cloud reads as private', { author: ME, visibleInClouds: ['elsewhere'] }, 0, undefined],
    [
      'mine shared with the cloud and waiting',
      { author: ME, visibleInClouds: [HERE], moderation: { status: 'Pending' } },
      0,
      { kind: 'shared', audience: 'class', status: 'waiting', comments: 0 },
    ],
    [
      'mine sent back',
      { author: ME, visibleInClouds: [HERE], moderation: { status: 'Rejected' } },
      1,
      { kind: 'shared', audience: 'class', status: 'sentBack', comments: 1 },
    ],
    [
      'mine approved',
      { author: ME, visibleInClouds: [HERE], moderation: { status: 'Approved' } },
      1,
      { kind: 'shared', audience: 'class', comments: 1 },
    ],
    [
      'a status on a share with the teachers is not looked at',
      { author: ME, visibleToCloudAdmins: [HERE], moderation: { status: 'Pending' } },
      0,
      { kind: 'shared', audience: 'teachers', comments: 0 },
    ],
  ])('%s', (_name, annotation, comments, pip) => {
    expect(itemPip(annotation, ME, comments, HERE)).toEqual(pip);
  });
});

describe('initialsOf', () => {
  it.each([
    [{ firstName: 'tanya', lastName: ' tran ' }, 'TT'],
    [{ firstName: 'Noor' }, 'N'],
    [{ firstName: '  ', lastName: null }, '?'],
    [undefined, '?'],
  ])('%j gives %s', (person, initials) => {
    expect(initialsOf(person)).toBe(initials);
  });
});

describe('itemLabel and itemVerb', () => {
  it.each<[string, object, string, string]>([
    ['a highlight', { type: 'Text' }, 'Highlight', 'added this'],
    ['a record without a type', {}, 'Highlight', 'added this'],
    ['a drawing', { type: 'Path' }, 'Drawing', 'drew this'],
    ['a text box by its words', { type: 'OverlayText', data: { text: '<p>Look&nbsp;<b>here</b></p>\n  now' } }, 'Look here now', 'wrote this'],
    ['a text box of only tags and spaces', { type: 'OverlayText', data: { text: '<p>&nbsp;</p>' } }, 'Text box', 'wrote this'],
    ['a rectangle', { type: 'Rectangle' }, 'Area highlight', 'highlighted this'],
    ['a circle', { type: 'Circle' }, 'Area highlight', 'highlighted this'],
    ['an image', { type: 'Image' }, 'Image', 'added this'],
    ['an upper-case MP3', { type: 'Media', data: { url: 'https://cdn.example/a/Song.MP3' } }, 'Audio', 'added this'],
    ['audio behind a query and a fragment', { type: 'Media', data: { url: '/clip.m4a?sig=1#t=3' } }, 'Audio', 'added this'],
    ['an mp4', { type: 'Media', data: { url: '/clip.mp4' } }, 'Video', 'added this'],
    ['a query that only looks like audio', { type: 'Media', data: { url: '/clip.mp4?as=.mp3' } }, 'Video', 'added this'],
    ['a rich note', { type: 'HTML' }, 'Rich note', 'added this'],
    ['an unknown type', { type: 'Sticker' }, 'Annotation', 'added this'],
  ])('%s', (_name, item, label, verb) => {
    expect(itemLabel(item)).toBe(label);
    expect(itemVerb(item)).toBe(verb);
  });
});

describe('highlightLines', () => {
  it('joins the pieces of one line and keeps lines apart', () => {
    const rects = [
      { left: 120, top: 40, width: 60, height: 16 },
      { x: 10, y: 20, width: 100, height: 18 },
      { left: 10, top: 21, width: 0, height: 18 },
      { left: 110, top: 22, width: 40, height: 14 },
    ];
    expect(highlightLines(rects)).toEqual([
      { left: 10, top: 20, width: 140, height: 18 },
      { left: 120, top: 40, width: 60, height: 16 },
    ]);
  });

  it('keeps lines that only touch apart', () => {
    const lines = highlightLines([
      { top: 0, left: 0, width: 50, height: 10 },
      { top: 10, left: 0, width: 50, height: 10 },
    ]);
    expect(lines).toHaveLength(2);
  });
});

describe('pipTops', () => {
  it.each<[string, number[], number, number[]]>([
    ['three notes on one line stand 26 px apart below the corner button', [5, 5, 5], 1, [38, 64, 90]],
    ['notes far apart keep their places at the zoom', [100, 300], 1.5, [150, 450]],
    ['a note close under another is pushed down', [100, 110], 1, [100, 126]],
  ])('%s', (_name, tops, zoom, placed) => {
    expect(pipTops(tops, zoom)).toEqual(placed);
  });
});

describe('pipName', () => {
  const tanya = { firstName: 'Tanya', lastName: 'Tran' };
  it.each<[string, ItemPip, object, object | undefined, string]>([
    ['someone else’s highlight', { kind: 'theirs', comments: 0 }, { type: 'Text' }, tanya, "Tanya Tran's highlight."],
    ['an unknown author’s text box', { kind: 'theirs', comments: 1 }, { type: 'OverlayText', data: { text: 'Hi' } }, undefined, "Cloud member's text box. 1 comment."],
    ['my private drawing', { kind: 'private', comments: 2 }, { type: 'Path' }, undefined, 'Your drawing, private. 2 comments.'],
    [
      'my note waiting for review',
      { kind: 'shared', audience: 'class', status: 'waiting', comments: 0 },
      { type: 'Text' },
      undefined,
      'Your highlight, shared with the cloud. Waiting for your teacher.',
    ],
    [
      'my note sent back, with comments',
      { kind: 'shared', audience: 'class', status: 'sentBack', comments: 3 },
      { type: 'Text' },
      undefined,
      'Your highlight, shared with the cloud. Sent back by your teacher. 3 comments.',
    ],
    ['my area shared with teachers', { kind: 'shared', audience: 'teachers', comments: 0 }, { type: 'Circle' }, undefined, 'Your area highlight, shared with your teachers.'],
  ])('%s', (_name, pip, item, author, name) => {
    expect(pipName(pip, item, author)).toBe(name);
  });
});
