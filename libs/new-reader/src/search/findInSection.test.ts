import { beforeAll, describe, expect, it } from 'vitest';
import type Section from 'epubjs/types/section';
import { loadEpubRenderer, type EpubRenderer } from '../epub/renderer';
import { findInSection, findInText } from './findInSection';

let renderer: EpubRenderer;
beforeAll(async () => {
  renderer = await loadEpubRenderer();
});

/** A loaded section of one XHTML body, with the renderer's CFIs. */
function section(body: string, index = 3): Section {
  const doc = new DOMParser().parseFromString(
    `<html xmlns="http://www.w3.org/1999/xhtml"><head><title>it's a title</title></head><body>${body}</body></html>`,
    'application/xhtml+xml',
  );
  return {
    document: doc,
    index,
    cfiFromRange: (range: Range) => new renderer.EpubCFI(range, `/6/${(index + 1) * 2}[s${index}]!`).toString(),
  } as unknown as Section;
}

/** The text each match covers, read back through its CFI's range offsets. */
const covered = (text: string, query: string, caseSensitive = false) =>
  findInText(text, query, caseSensitive).map(({ start, end }) => text.slice(start, end));

describe('matching in a text', () => {
  it.each([
    ['overlapping matches', 'aaaa', 'aa', false, ['aa', 'aa', 'aa']],
    ['a curly apostrophe finds a straight one', "it's late", 'it’s', false, ["it's"]],
    ['a straight apostrophe finds a curly one', 'it’s late', "it's", false, ['it’s']],
    ['low and reversed single quotes', '‚so‛', "'so'", false, ['‚so‛']],
    ['curly double quotes', '“Hello,” she said', '"hello,"', false, ['“Hello,”']],
    ['a fraction written out finds the sign, covering all of it', 'add ½ cup', '1/2', false, ['½']],
    ['part of a written-out fraction still covers the whole sign', 'add ¾ cup', '3/', false, ['¾']],
    ['the sign finds itself', 'add ½ cup', '½ c', false, ['½ c']],
    ['case is ignored by default', 'The HARBOUR wall', 'harbour', false, ['HARBOUR']],
    ['case matters when asked', 'The HARBOUR wall and the harbour', 'harbour', true, ['harbour']],
    ['a fold that grows the text keeps later matches on their words', 'İstanbul and istanbul', 'istanbul', false, ['istanbul']],
    ['a fold that grows the text maps a match over it back onto it', 'İzmir', 'i̇zmir', false, ['İzmir']],
    ['nothing found', 'calm sea', 'storm', false, []],
  ])('%s', (_, text, query, caseSensitive, expected) => {
    expect(covered(text, query, caseSensitive)).toEqual(expected);
  });
});

describe('findInSection', () => {
  it('gives each match the CFI of its range, an excerpt and the section, and never spans two nodes', () => {
    const s = section('<p>A lantern and a <em>lan</em>tern.</p><p>Another lantern.</p>');
    const matches = findInSection(s, false, 'lantern');
    expect(matches.map((m) => m.excerpt)).toEqual(['A lantern and a ', 'Another lantern.']);
    expect(matches.every((m) => m.section === 3)).toBe(true);
    // The first is in the first paragraph's first text, the second in the second paragraph.
    expect(matches[0].cfi).toBe('epubcfi(/6/8[s3]!/4/2,/1:2,/1:9)');
    expect(matches[1].cfi).toBe('epubcfi(/6/8[s3]!/4/4,/1:8,/1:15)');
  });

  it('frames the 150 characters around a match in a long text with ellipses', () => {
    const long = `${'x'.repeat(300)} albatross ${'y'.repeat(300)}`;
    const [match] = findInSection(section(`<p>${long}</p>`), false, 'albatross');
    expect(match.excerpt).toBe(`...${long.substring(301 - 75, 301 + 75)}...`);
    expect(match.excerpt).toContain('albatross');
  });

  it('leaves out the title and the text of scripts and styles', () => {
    const s = section("<p>it's shown</p><script type=\"text/x-inert-script\">var it's = 1</script><style>p::after{content:\"it's\"}</style>");
    expect(findInSection(s, false, "it's").map((m) => m.excerpt)).toEqual(["it's shown"]);
  });
});
