import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { WhoFilter } from './WhoFilter';

afterEach(cleanup);

describe('WhoFilter', () => {
  it.each([
    [{ mine: true, shared: true }, 'Mine (4)', { mine: false, shared: true }],
    [{ mine: true, shared: false }, 'Shared with me (2)', { mine: true, shared: true }],
    [{ mine: true, shared: false }, 'Mine (4)', { mine: false, shared: false }],
  ])('from %j pressing %s gives %j', (who, button, next) => {
    const onChange = vi.fn();
    render(<WhoFilter who={who} onChange={onChange} counts={{ mine: 4, shared: 2 }} scope="everywhere" />);
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(onChange).toHaveBeenCalledWith(next);
  });

  it.each([
    ['everywhere', 'Whose annotations to show, on the pages and in the notebook', 'Annotations are hidden. Turn on Mine or Shared with me to see them.'],
    ['list', 'Whose notes to list here', 'Turn on Mine or Shared with me to list them.'],
  ] as const)('names the %s group and says when everything is hidden', (scope, name, hidden) => {
    render(<WhoFilter who={{ mine: false, shared: false }} onChange={() => {}} counts={{ mine: 0, shared: 0 }} scope={scope} />);
    expect(screen.getByRole('toolbar', { name })).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe(hidden);
  });

  it('offers the switch that applies the filter to the pages', () => {
    const onSwitch = vi.fn();
    const { rerender } = render(
      <WhoFilter who={{ mine: true, shared: false }} onChange={() => {}} counts={{ mine: 1, shared: 0 }} scope="everywhere" applyToPages={{ on: false, onChange: onSwitch }} />,
    );
    expect(screen.getByText('The pages show everyone’s annotations.')).toBeTruthy();
    fireEvent.click(screen.getByRole('switch', { name: 'Apply this filter to the pages' }));
    expect(onSwitch).toHaveBeenCalledWith(true);
    rerender(<WhoFilter who={{ mine: true, shared: false }} onChange={() => {}} counts={{ mine: 1, shared: 0 }} scope="everywhere" applyToPages={{ on: true, onChange: onSwitch }} />);
    expect(screen.getByText('The pages show only what is listed here.')).toBeTruthy();
  });
});
