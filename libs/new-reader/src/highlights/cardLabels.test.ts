import { describe, expect, it } from 'vitest';
import { authorLabel, clipboardQuote, noteRows, reviewOffers, sharingLabel } from './cardLabels';

describe('what the card says about a highlight', () => {
  const users = [
    { id: 'u2', firstName: 'Tara', lastName: 'Teacher' },
    { id: 'u3', firstName: ' ', lastName: '' },
  ];

  it.each([
    ['u1', 'You'],
    ['u2', 'Tara Teacher'],
    ['u3', 'Cloud member'],
    ['stranger', 'Cloud member'],
  ])('names the author %s "%s"', (author, label) => {
    expect(authorLabel(author, 'u1', users)).toBe(label);
  });

  it.each<[string, object, 'private' | 'teachers' | 'class', string | undefined, string]>([
    ['shared with the cloud', { visibleInClouds: ['c1'] }, 'class', 'Year 9 English', 'Year 9 English'],
    ['shared with an unnamed cloud', { visibleInClouds: ['c1'] }, 'class', undefined, 'My cloud'],
    ['sent back', { visibleInClouds: ['c1'], moderation: { status: 'Rejected' } }, 'class', 'Year 9 English', 'Sent back, not shared'],
    ['shown to teachers', { visibleToCloudAdmins: ['c1'] }, 'teachers', 'Year 9 English', 'Teachers'],
    ['shared only in another cloud', { visibleInClouds: ['c2'] }, 'private', 'Year 9 English', 'Shared in another cloud'],
    ["shown only to another cloud's teachers", { visibleToCloudAdmins: ['c2'] }, 'private', 'Year 9 English', 'Shared in another cloud'],
    ['private', {}, 'private', 'Year 9 English', 'Only me'],
  ])('a note %s reads "%s"', (_name, highlight, audience, cloudName, label) => {
    expect(sharingLabel(highlight, audience, 'c1', cloudName)).toBe(label);
  });

  it.each([
    ['Pending', { approve: true, feedback: true }],
    ['Approved', { approve: false, feedback: true }],
    [undefined, { approve: false, feedback: true }],
    ['Rejected', { approve: false, feedback: false }],
  ])('offers a reviewer of a note %s %j', (status, offers) => {
    expect(reviewOffers(status)).toEqual(offers);
  });

  it('copies a quote with its line breaks and tabs as single spaces, keeping its spaces', () => {
    expect(clipboardQuote('ends here.\nThe  second\t\tline\r\n')).toBe('ends here. The  second line ');
  });

  it('grows the note from one row to four', () => {
    expect(['', 'a\nb', 'a\nb\nc\nd\ne'].map(noteRows)).toEqual([1, 2, 4]);
  });
});
