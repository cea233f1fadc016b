import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { Button } from './button.tsx';

describe('Button', () => {
  it('renders the given link with the button classes when asChild', () => {
    render(
      <Button asChild variant="secondary" className="qm-h-12">
        <a href="https://example.org/">Open</a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: 'Open' });
    expect(link.tagName).toBe('A');
    expect(link).toHaveClass('qm-bg-secondary', 'qm-h-12');
    // The caller's height replaces the default height rather than sitting beside it.
    expect(link).not.toHaveClass('qm-h-9');
    expect(screen.queryByRole('button')).toBeNull();
  });
});
