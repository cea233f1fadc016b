import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Dialog, DialogContent, DialogTitle, DialogTrigger } from '../components/dialog.tsx';
import { Popover, PopoverContent, PopoverTrigger } from '../components/popover.tsx';
import { getPopupContainer } from './portal.ts';

describe('pop-up mount point', () => {
  it('is one shared element with the kit scope classes', () => {
    const first = getPopupContainer();
    expect(first).toHaveClass('quillmere-ui', 'quillmere-ui-reset');
    expect(first.parentElement).toBe(document.body);
    expect(getPopupContainer()).toBe(first);
  });

  it('receives dialogs and popovers instead of the page body', async () => {
    const user = userEvent.setup();
    render(
      <div id="app">
        <Dialog>
          <DialogTrigger>Open dialog</DialogTrigger>
          <DialogContent aria-describedby={undefined}>
            <DialogTitle>Title</DialogTitle>
          </DialogContent>
        </Dialog>
        <Popover>
          <PopoverTrigger>Open popover</PopoverTrigger>
          <PopoverContent>Popover body</PopoverContent>
        </Popover>
      </div>,
    );
    await user.click(screen.getByText('Open dialog'));
    const dialog = screen.getByRole('dialog');
    expect(dialog.closest('.quillmere-ui.quillmere-ui-reset')).toBe(getPopupContainer());
    expect(screen.getByRole('button', { name: 'Close' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Close' }));
    await user.click(screen.getByText('Open popover'));
    expect(screen.getByText('Popover body').closest('.quillmere-ui-reset')).toBe(getPopupContainer());
  });
});
