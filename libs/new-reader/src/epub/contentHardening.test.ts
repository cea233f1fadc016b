import { beforeAll, describe, expect, it } from 'vitest';
import { hardenSection, INERT_SCRIPT_TYPE, SECTION_CONTENT_POLICY } from './contentHardening';
import { loadEpubRenderer, type EpubRenderer } from './renderer';

let renderer: EpubRenderer;
beforeAll(async () => {
  renderer = await loadEpubRenderer();
});

const HOSTILE = `<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:xlink="http://www.w3.org/1999/xlink">
<head><title>t</title><script>top.x = 1</script><script src="evil.js"></script></head>
<body onload="top.x = 2">
  <h1 onClick="top.x = 3">Guests</h1>
  <script>top.x = 4</script>
  <p>Came <a href=" JavaScript:top.x = 5">by the back door</a> and <a href="ch2.xhtml#door">the front</a>.</p>
  <svg xmlns="http://www.w3.org/2000/svg"><a xlink:href="java&#9;script:top.x = 6"><text>drawn</text></a></svg>
  <p>A long paragraph of the book's own text that the pages are counted on.</p>
</body>
</html>`;

const parse = () => new DOMParser().parseFromString(HOSTILE, 'application/xhtml+xml');

/** The CFI of every text node of the body, as the renderer makes them. */
function textPlaces(doc: Document): string[] {
  const walker = doc.createTreeWalker(doc.getElementsByTagName('body')[0], 4);
  const places: string[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) places.push(new renderer.EpubCFI(node, '/6/4!').toString());
  return places;
}

describe('making a section inert', () => {
  it('puts the content policy first in the head', () => {
    const doc = parse();
    hardenSection(doc);
    const first = doc.getElementsByTagName('head')[0].firstElementChild!;
    expect(first.localName).toBe('meta');
    expect(first.getAttribute('http-equiv')).toBe('Content-Security-Policy');
    expect(first.getAttribute('content')).toBe(SECTION_CONTENT_POLICY);
  });

  it('keeps every script with its text but with a type no engine runs and without its source', () => {
    const doc = parse();
    hardenSection(doc);
    const scripts = Array.from(doc.getElementsByTagName('script'));
    expect(scripts).toHaveLength(3);
    expect(scripts.map((s) => s.getAttribute('type'))).toEqual([INERT_SCRIPT_TYPE, INERT_SCRIPT_TYPE, INERT_SCRIPT_TYPE]);
    expect(scripts.map((s) => s.hasAttribute('src'))).toEqual([false, false, false]);
    expect(scripts.map((s) => s.textContent)).toEqual(['top.x = 1', '', 'top.x = 4']);
  });

  it('removes handlers and javascript: links, whatever their case and blanks, and keeps other links', () => {
    const doc = parse();
    hardenSection(doc);
    const serialised = new XMLSerializer().serializeToString(doc);
    expect(serialised).not.toMatch(/onload|onclick|javascript/i);
    expect(doc.getElementsByTagName('a')[1].getAttribute('href')).toBe('ch2.xhtml#door');
  });

  it('moves no place in the body, so CFIs and page starts stay what they were', () => {
    const before = textPlaces(parse());
    const doc = parse();
    hardenSection(doc);
    expect(textPlaces(doc)).toEqual(before);
  });

  it('leaves a document without a head without a policy rather than move its body', () => {
    const doc = new DOMParser().parseFromString('<html xmlns="http://www.w3.org/1999/xhtml"><body><script>x</script></body></html>', 'application/xhtml+xml');
    hardenSection(doc);
    expect(doc.getElementsByTagName('head')).toHaveLength(0);
    expect(doc.getElementsByTagName('script')[0].getAttribute('type')).toBe(INERT_SCRIPT_TYPE);
  });
});
