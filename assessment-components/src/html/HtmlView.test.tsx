import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { HtmlView } from './HtmlView.tsx';
import { querySelectorDeep } from './querySelectorDeep.ts';

const view = (html: string, props: Partial<Parameters<typeof HtmlView>[0]> = {}) =>
  render(<HtmlView html={html} {...props} />).container.firstElementChild as HTMLElement;

describe('HtmlView', () => {
  it.each([
    ['p', '<p>a</p>', 'qm-mb-1'],
    ['ul', '<ul><li>a</li></ul>', 'qm-ml-6 qm-mb-1 qm-list-[disc]'],
    ['ol', '<ol><li>a</li></ol>', 'qm-ml-6 qm-mb-1 qm-list-[decimal]'],
    ['ol', '<ol type="a"><li>a</li></ol>', 'qm-ml-6 qm-mb-1 qm-list-[lower-alpha]'],
    ['ol', '<ol type="A"><li>a</li></ol>', 'qm-ml-6 qm-mb-1 qm-list-[upper-alpha]'],
    ['ol', '<ol type="i"><li>a</li></ol>', 'qm-ml-6 qm-mb-1 qm-list-[lower-roman]'],
    ['ol', '<ol type="I"><li>a</li></ol>', 'qm-ml-6 qm-mb-1 qm-list-[upper-roman]'],
    ['ol', '<ol type="x"><li>a</li></ol>', 'qm-ml-6 qm-mb-1 qm-list-[decimal]'],
    ['table', '<table><tbody><tr><td>a</td></tr></tbody></table>', 'qm-w-full qm-border-collapse qm-my-2'],
    ['td', '<table><tbody><tr><td>a</td></tr></tbody></table>', 'qm-border qm-px-2 qm-py-1 qm-align-top qm-text-left'],
    ['th', '<table><tbody><tr><th>a</th></tr></tbody></table>', 'qm-border qm-px-2 qm-py-1 qm-align-top qm-text-left'],
  ])('gives a plain %s the editor look: %s', (tag, html, classes) => {
    expect(view(html).querySelector(tag)?.getAttribute('class')).toBe(classes);
  });

  it('leaves elements that bring their own class or style, and cells under a styled element, as they are', () => {
    const root = view(
      '<p class="qm-text-lg">a</p><p style="color: red">b</p><table><tbody><tr style="height: 20px"><td>c</td></tr></tbody></table>',
    );
    const [first, second] = root.querySelectorAll('p');
    expect(first.getAttribute('class')).toBe('qm-text-lg');
    expect(second.hasAttribute('class')).toBe(false);
    expect(root.querySelector('td')?.hasAttribute('class')).toBe(false);
    expect(root.querySelector('table')?.getAttribute('class')).toBe('qm-w-full qm-border-collapse qm-my-2');
  });

  it('cleans what it shows with the standard profile', () => {
    const root = view('<p onclick="x()">a<script>window.__shown = 1</script><img src="x" onerror="window.__shown = 2"></p>');
    expect(root.innerHTML).not.toMatch(/onclick|onerror|script/);
    expect((window as { __shown?: number }).__shown).toBeUndefined();
  });

  it('opens links outside the program, which a link followed in place would replace', () => {
    const link = view('<p><a href="https://example.org">site</a></p>').querySelector('a');
    expect(link?.getAttribute('target')).toBe('_blank');
    expect(link?.getAttribute('rel')).toBe('noopener noreferrer');
  });

  it('inline: strips one wrapping paragraph and sits in a span with the given class', () => {
    const root = view('<p><strong>x</strong> y</p>', { inline: true, className: 'answer' });
    expect(root.tagName).toBe('SPAN');
    expect(root.classList.contains('answer')).toBe(true);
    expect(root.innerHTML).toBe('<strong>x</strong> y');
    expect(view('<p>a</p><p>b</p>', { inline: true }).querySelectorAll('p')).toHaveLength(2);
  });

  it('stripTextSizeClasses takes away text sizes and nothing else', () => {
    const root = view('<p class="qm-mb-1"><span class="qm-text-base qm-font-bold qm-text-2xl qm-text-red-500">a</span><span class="qm-text-9xl">b</span></p>', {
      stripTextSizeClasses: true,
    });
    const [first, second] = root.querySelectorAll('span');
    expect(first.getAttribute('class')).toBe('qm-font-bold qm-text-red-500');
    expect(second.hasAttribute('class')).toBe(false);
  });

  it.each(['', '<p><br></p>', null])('shows the fallback for %j', (html) => {
    expect(render(<HtmlView html={html} fallbackText="<p>No answer provided</p>" />).container.textContent).toBe('No answer provided');
  });
});

describe('querySelectorDeep', () => {
  it('finds a match in the document before one inside shadow roots, and inside open shadow roots', () => {
    const host = document.createElement('div');
    document.body.append(host);
    const shadow = host.attachShadow({ mode: 'open' });
    const inner = document.createElement('mark');
    inner.dataset.annotationId = 'a1';
    shadow.append(inner);
    expect(querySelectorDeep('[data-annotation-id="a1"]')).toBe(inner);
    const outer = document.createElement('mark');
    outer.dataset.annotationId = 'a1';
    document.body.append(outer);
    expect(querySelectorDeep('[data-annotation-id="a1"]')).toBe(outer);
    expect(querySelectorDeep('[data-annotation-id="none"]')).toBeNull();
    host.remove();
    outer.remove();
  });
});
