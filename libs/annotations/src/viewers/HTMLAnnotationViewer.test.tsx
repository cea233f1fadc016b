import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { HTMLAnnotationViewer } from './HTMLAnnotationViewer';

afterEach(cleanup);

const stored =
  '<p class="qm-mb-1 qm-fixed qm-inset-0" style="position:absolute;color:#ef4444" onmouseover="x()">Read <a href="https://example.org/" target="_self">this</a></p><script>alert(1)</script>';

describe('HTMLAnnotationViewer', () => {
  it('shows an embedded note cleaned, its links opening a new window, inside a paint-contained box', () => {
    const { container } = render(<HTMLAnnotationViewer data={{ html: stored, variant: 'Embedded' }} width={200} height={100} scale={1} />);
    const p = container.querySelector('p')!;
    expect(p.textContent).toBe('Read this');
    expect(p.getAttribute('class')).toBe('qm-mb-1');
    expect(p.getAttribute('style')).toBe('color: #ef4444');
    expect(p.hasAttribute('onmouseover')).toBe(false);
    expect(container.querySelector('script')).toBeNull();
    const link = container.querySelector('a')!;
    expect([link.target, link.rel]).toEqual(['_blank', 'noopener noreferrer']);
    const boxes = [...container.querySelectorAll<HTMLElement>('div')].filter((d) => d.style.contain === 'paint');
    expect(boxes).toHaveLength(2);
    expect(container.querySelector('[data-interaction-cover]')).toBeNull();
  });

  it('lays a cover over an embedded note while its frame is editable', () => {
    const { container } = render(<HTMLAnnotationViewer data={{ html: stored, variant: 'Embedded' }} width={200} height={100} scale={1} editing />);
    expect(container.querySelector('[data-interaction-cover]')).not.toBeNull();
  });

  it('shows an icon note as a "Note" button that opens the cleaned note in a dialog', () => {
    render(<HTMLAnnotationViewer data={{ html: stored, variant: 'Icon' }} width={40} height={40} scale={1} />);
    expect(screen.queryByText('Read')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Note' }));
    const dialog = screen.getByRole('dialog', { name: 'Note' });
    expect(dialog.querySelector('p')!.textContent).toBe('Read this');
    expect(dialog.querySelector('script, [onmouseover]')).toBeNull();
    expect(dialog.querySelector<HTMLElement>('p')!.parentElement!.style.contain).toBe('paint');
  });
});
