import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { JSDOM } from 'jsdom';
import { describe, expect, it } from 'vitest';

const read = (relative: string) => readFileSync(fileURLToPath(new URL(relative, import.meta.url)), 'utf8');

// Loads a page with its inline scripts run, as a browser would, without fetching anything.
function load(html: string, url: string, beforeScripts?: (window: Window) => void) {
  return new JSDOM(html, {
    url,
    runScripts: 'dangerously',
    beforeParse: (window) => beforeScripts?.(window as unknown as Window),
  }).window;
}

describe('the video embed page', () => {
  const page = read('../../../assets/embed/youtube.html');
  const open = (query: string) => load(page, `https://app.quillmere.local/embed/youtube.html${query}`).document;
  // What the page shows: the text of its elements other than its script.
  const shown = (document: Document) =>
    [...document.body.children]
      .filter((element) => element.tagName !== 'SCRIPT')
      .map((element) => element.textContent)
      .join('');

  it.each([
    ['dQw4w9WgXcQ'],
    ['a_b-c_d-e_f'],
    ['___________'],
  ])('puts the player for the id %s in a full-size frame', (id) => {
    const document = open(`?v=${id}`);
    const frames = document.querySelectorAll('iframe');
    expect(frames).toHaveLength(1);
    expect(frames[0].src).toBe(`https://www.youtube-nocookie.com/embed/${id}`);
    expect(frames[0].getAttribute('allow')).toBe('autoplay; fullscreen; picture-in-picture');
    expect(frames[0].hasAttribute('allowfullscreen')).toBe(true);
    expect(shown(document)).toBe('');
  });

  it.each([
    ['no v at all', ''],
    ['an empty v', '?v='],
    ['ten characters', '?v=dQw4w9WgXc'],
    ['twelve characters', '?v=dQw4w9WgXcQQ'],
    ['a character outside the set', '?v=dQw4w9WgX.Q'],
    ['a path in place of an id', '?v=..%2F..%2Fx%3Fa'],
    ['a script in place of an id', '?v=%22%3E%3Cscript%3E'],
    ['an id followed by a newline', '?v=dQw4w9WgXcQ%0A'],
  ])('shows only the message and loads nothing for %s', (_, query) => {
    const document = open(query);
    expect(document.querySelector('iframe')).toBeNull();
    expect(shown(document)).toBe('Invalid video id.');
  });
});

describe('the window page', () => {
  const page = read('../index.html');
  const shellStyleIn = (document: Document) =>
    [...document.querySelectorAll('style')].some((style) => style.textContent?.includes('100lvh'));

  it('defines process and global for libraries that expect them', () => {
    const window = load(page, 'https://app.quillmere.local/');
    const globals = window as unknown as { process?: unknown; global?: unknown };
    expect(globals.process).toEqual({ env: {}, version: '', browser: true });
    expect(globals.global).toBe(window);
  });

  it('uses the large viewport without bouncing only inside the shell', () => {
    const browser = load(page, 'https://app.quillmere.local/').document;
    expect(shellStyleIn(browser)).toBe(false);
    expect(browser.querySelector('style')?.textContent).toMatch(/height: 100vh;\s*height: 100dvh;/);

    const shell = load(page, 'app://localhost/', (window) => {
      (window as unknown as { __VESSA__?: object }).__VESSA__ = {};
    }).document;
    expect(shellStyleIn(shell)).toBe(true);
    const style = [...shell.querySelectorAll('style')].map((s) => s.textContent).join('\n');
    expect(style).toContain('overscroll-behavior: none');
    expect(style).toContain('touch-action: pan-x pan-y');
  });

  it('mounts into an empty root that is the only element of the body', () => {
    const document = load(page, 'https://app.quillmere.local/').document;
    const elements = [...document.body.children].filter((element) => element.tagName !== 'SCRIPT');
    expect(elements.map((element) => element.id)).toEqual(['root']);
    expect(document.getElementById('root')?.childNodes).toHaveLength(0);
  });
});
