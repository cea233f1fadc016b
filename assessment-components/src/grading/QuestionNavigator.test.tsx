import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { revealQuestion } from './QuestionNavigator';

// Reaching a question that is not on the page yet: a group's question mounts only once its room
// comes near the view, so the navigator first brings that room into view and looks again.
describe('reaching a question', () => {
  let scrolled: string[];
  beforeEach(() => {
    vi.useFakeTimers();
    scrolled = [];
    document.body.innerHTML = '<main style="overflow-y:auto"><section data-question-id="group"><div data-question-placeholder="inner"></div></section></main>';
    // jsdom lays nothing out and cannot scroll: both are stood in for, and recorded.
    Element.prototype.scrollTo = function (this: Element) {
      scrolled.push(this.tagName);
    } as Element['scrollTo'];
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
      scrolled.push(`measure:${this.getAttribute('data-question-id') ?? this.getAttribute('data-question-placeholder') ?? this.tagName}`);
      return { top: 0, bottom: 100, height: 100, left: 0, right: 0, width: 0, x: 0, y: 0, toJSON: () => ({}) } as DOMRect;
    });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.body.innerHTML = '';
  });

  it('brings the room kept for it into view, then the question once it mounted', () => {
    const found = vi.fn();
    revealQuestion('inner', ['group'], found);
    expect(scrolled).toContain('measure:inner');
    vi.advanceTimersByTime(400);
    expect(found).not.toHaveBeenCalled();

    const placeholder = document.querySelector('[data-question-placeholder="inner"]')!;
    placeholder.removeAttribute('data-question-placeholder');
    placeholder.innerHTML = '<section data-question-id="inner"></section>';
    vi.advanceTimersByTime(200);
    expect(found).toHaveBeenCalledWith(document.querySelector('[data-question-id="inner"]'));
  });

  it('gives up after six seconds, and can be stopped before', () => {
    const found = vi.fn();
    revealQuestion('missing', ['group'], found);
    vi.advanceTimersByTime(6_000);
    const calls = scrolled.length;
    vi.advanceTimersByTime(2_000);
    expect(scrolled.length).toBe(calls);
    expect(found).not.toHaveBeenCalled();

    const stop = revealQuestion('inner', ['group'], found);
    stop();
    document.querySelector('[data-question-placeholder="inner"]')!.innerHTML = '<section data-question-id="inner"></section>';
    vi.advanceTimersByTime(1_000);
    expect(found).not.toHaveBeenCalled();
  });
});
