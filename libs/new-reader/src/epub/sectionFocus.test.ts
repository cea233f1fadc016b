import { describe, expect, it } from 'vitest';
import { sectionTakesFocus } from './sectionFocus';

describe('sectionTakesFocus', () => {
  document.body.innerHTML = `
    <div id="book"><iframe id="section"></iframe></div>
    <div role="search"><input id="field"><button id="next">Next match</button></div>`;
  const book = document.getElementById('book');
  const byId = (id: string) => document.getElementById(id);

  it.each([
    ['nothing has focus', null, true],
    ['the page itself has focus', document.body, true],
    ["the earlier section's frame has focus", byId('section'), true],
    ['the search field has focus', byId('field'), false],
    ['a button of the bars has focus', byId('next'), false],
  ])('when %s: %s', (_, active, expected) => {
    expect(sectionTakesFocus(active, book)).toBe(expected);
  });
});
