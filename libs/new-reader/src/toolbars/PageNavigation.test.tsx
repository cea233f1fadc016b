import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { PageNavigation, type PageNavigationProps } from './PageNavigation';
import { DEMO_LABELS, stubLayoutApis } from '../testing/testReader';

function show(props: Partial<PageNavigationProps> = {}) {
  const handlers = { onPrevious: vi.fn(), onNext: vi.fn(), onSeek: vi.fn() };
  const view = render(<PageNavigation index={3} labels={DEMO_LABELS} loading={false} {...handlers} {...props} />);
  return { ...handlers, view };
}

const pageBox = () => screen.getByRole('textbox', { name: 'Page' }) as HTMLInputElement;
const count = () => screen.getByTestId('page-count').textContent;

function typeInBox(text: string) {
  fireEvent.change(pageBox(), { target: { value: text } });
  fireEvent.keyDown(pageBox(), { key: 'Enter' });
}

beforeEach(stubLayoutApis);
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('the page box', () => {
  it('shows the current page\'s label', () => {
    show({ index: 2 });
    expect(pageBox().value).toBe('ii');
    expect(count()).toBe('(2 of 6)');
  });

  it.each([
    ['ii', '2'],
    ['II', '2'],
    [' 3 ', '5'],
  ])('goes to the page labelled "%s"', (text, value) => {
    const { onSeek } = show();
    typeInBox(text);
    expect(onSeek).toHaveBeenCalledWith(value);
  });

  it('shows the not-found dialog for a label no page has, and leaves the place alone', () => {
    const { onSeek } = show();
    typeInBox(' zz ');
    expect(screen.getByRole('alertdialog').textContent).toContain("Page label 'zz' could not be found");
    fireEvent.click(screen.getByRole('button', { name: 'Ok' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(onSeek).not.toHaveBeenCalled();
    // The box shows the page being read again, not the text that failed.
    expect(pageBox().value).toBe('1');
  });

  it('asks in a dialog on touch and pen, going only for a text that is not blank', () => {
    const { onSeek } = show();
    fireEvent.pointerDown(pageBox(), { pointerType: 'touch' });
    const field = screen.getByRole('textbox', { name: 'Enter a page' });
    const go = screen.getByRole('button', { name: 'Go' }) as HTMLButtonElement;
    fireEvent.change(field, { target: { value: '   ' } });
    expect(go.disabled).toBe(true);
    fireEvent.change(field, { target: { value: ' i ' } });
    fireEvent.click(go);
    expect(onSeek).toHaveBeenCalledWith('1');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('keeps the box for a mouse, and Cancel leaves the touch dialog without a request', () => {
    const { onSeek } = show();
    fireEvent.pointerDown(pageBox(), { pointerType: 'mouse' });
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.pointerDown(pageBox(), { pointerType: 'pen' });
    fireEvent.change(screen.getByRole('textbox', { name: 'Enter a page' }), { target: { value: '2' } });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(onSeek).not.toHaveBeenCalled();
  });
});

describe('the slider', () => {
  /** A slider 600 pixels wide, so each of the six pages takes 100 of them. */
  function layOutSlider() {
    const root = screen.getByTestId('page-slider');
    root.getBoundingClientRect = () => ({ left: 0, right: 600, width: 600, top: 0, bottom: 10, height: 10, x: 0, y: 0, toJSON() {} }) as DOMRect;
    return root;
  }

  it('moves the shown index while dragged and asks for the page only on release', () => {
    const { onSeek } = show({ index: 1 });
    const root = layOutSlider();
    act(() => {
      fireEvent.pointerDown(root, { pointerId: 1, clientX: 0, button: 0 });
      fireEvent.pointerMove(root, { pointerId: 1, clientX: 599 });
    });
    expect(count()).toBe('(6 of 6)');
    expect(pageBox().value).toBe('4');
    expect(onSeek).not.toHaveBeenCalled();
    act(() => void fireEvent.pointerUp(root, { pointerId: 1, clientX: 599 }));
    expect(onSeek).toHaveBeenCalledTimes(1);
    expect(onSeek).toHaveBeenCalledWith('6');
  });

  it('is disabled with a placeholder while the labels load', () => {
    show({ loading: true });
    expect(screen.getByRole('slider').getAttribute('data-disabled')).toBe('');
    expect(screen.getByTestId('page-navigation-placeholder')).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Page' })).toBeNull();
  });
});

describe('the count', () => {
  it.each([
    [false, '(3 of 6[link])'],
    [true, '(3/6)[link]'],
  ])('narrow %s reads %s, with the copy link', (narrow, text) => {
    show({ narrow, copyLink: <span>[link]</span> });
    expect(count()).toBe(text);
  });
});

it('asks for the previous and the next page', () => {
  const { onPrevious, onNext } = show();
  fireEvent.click(screen.getByRole('button', { name: 'Previous page' }));
  fireEvent.click(screen.getByRole('button', { name: 'Next page' }));
  expect(onPrevious).toHaveBeenCalledTimes(1);
  expect(onNext).toHaveBeenCalledTimes(1);
});
