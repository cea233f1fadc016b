import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { isOutsidePress } from './outsidePress';
import { SidebarContainer } from './SidebarContainer';

function placed(html: string, selector: string): Element {
  document.body.innerHTML = html;
  return document.querySelector(selector)!;
}

describe('what counts as a press outside a sheet', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it.each([
    ['the page', true, '<main><p id="t">text</p></main>'],
    ['a sheet', false, '<div data-qm-sidebar><button id="t">x</button></div>'],
    ['a dialog', false, '<div role="dialog"><span id="t">x</span></div>'],
    ['an alert dialog', false, '<div role="alertdialog"><button id="t">Ok</button></div>'],
    ['a menu', false, '<div role="menu"><div role="menuitem" id="t">Copy</div></div>'],
    ['a list box', false, '<div role="listbox"><div role="option" id="t">100%</div></div>'],
    ['a pop-up placed by the kit', false, '<div data-radix-popper-content-wrapper><div id="t">tip</div></div>'],
    ['a guided-tour card', false, '<div data-tour-ui><button id="t">Next</button></div>'],
    ['a tour target in the page', true, '<div data-tour="reader.page"><span id="t">x</span></div>'],
  ])('a press in %s closes the sheet: %s', (_, outside, html) => {
    expect(isOutsidePress(placed(html, '#t'))).toBe(outside);
  });

  it('a target that has left the page closes nothing', () => {
    const gone = document.createElement('button');
    expect(isOutsidePress(gone)).toBe(false);
    expect(isOutsidePress(null)).toBe(false);
  });
});

/** A page with a sheet that a button opens on pointer down, before its press has ended. */
function Page({ onClose }: { onClose: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <main>
      <button onPointerDown={() => setOpen(true)}>Open</button>
      <p>the page</p>
      <div role="menu">
        <span>menu entry</span>
      </div>
      <SidebarContainer
        title="Bookmarks"
        open={open}
        onClose={() => {
          onClose();
          setOpen(false);
        }}
      >
        <p>inside</p>
      </SidebarContainer>
    </main>
  );
}

describe('a sheet and presses outside it', () => {
  afterEach(cleanup);

  async function openSheet() {
    const onClose = vi.fn();
    render(<Page onClose={onClose} />);
    // The pointer goes down on Open; the same press goes on to reach the document.
    await act(async () => {
      fireEvent.pointerDown(screen.getByText('Open'));
    });
    expect(screen.getByRole('dialog', { name: 'Bookmarks' })).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    // The listener arms in a task of its own, once the opening press has been handled.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    return onClose;
  }

  it('is not closed by the press that opened it, nor by presses in it or in a menu; a press on the page closes it', async () => {
    const onClose = await openSheet();
    fireEvent.pointerUp(screen.getByText('Open'));
    fireEvent.pointerDown(screen.getByText('inside'));
    fireEvent.pointerDown(screen.getByText('menu entry'));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog', { name: 'Bookmarks' })).toBeTruthy();

    await act(async () => {
      fireEvent.pointerDown(screen.getByText('the page'));
    });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog', { name: 'Bookmarks' })).toBeNull();
  });

  it('closes from its header button, named after its title, and stops listening once closed', async () => {
    const onClose = await openSheet();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Close Bookmarks' }));
    });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.pointerDown(screen.getByText('the page'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
