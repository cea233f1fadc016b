import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const network = vi.hoisted(() => ({ online: false, verify: vi.fn(async () => false) }));
vi.mock('@quillmere/vessa-api', async (original) => ({ ...(await original<object>()), isVessa: () => true }));
vi.mock('@quillmere/fetch-wrapper', async (original) => ({
  ...(await original<object>()),
  useIsOnline: () => network.online,
  verifyOnlineStatus: network.verify,
}));

const { TopNavBar } = await import('./TopNavBar');

function renderBar() {
  const props = {
    cards: [],
    refresh: vi.fn(),
    refreshing: false,
    layout: 'grid',
    setLayout: vi.fn(),
    onSelectCloud: vi.fn(),
    onChooseItem: vi.fn(),
    toggleSettings: vi.fn(),
    logout: vi.fn(),
    fullName: 'Sam Student',
    email: 'sam@school.test',
    version: '2.0.27',
    notify: vi.fn(),
  };
  render(<TopNavBar {...props} />);
  return props;
}

afterEach(cleanup);

describe('the offline check in the shell', () => {
  it.each([
    ['still offline', false, 'toast'],
    ['back online', true, 'refresh'],
  ])('%s', async (_case, answer, outcome) => {
    network.verify.mockResolvedValueOnce(answer);
    const props = renderBar();
    expect(screen.getByText('Offline').closest('[title]')?.getAttribute('title')).toBe('You are currently offline. Only downloaded books are available.');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Check connection and refresh' }));
    });
    if (outcome === 'toast') {
      expect(props.notify).toHaveBeenCalledWith('Still offline', 'Could not connect to the server. Please check your internet connection.');
      expect(props.refresh).not.toHaveBeenCalled();
    } else {
      expect(props.refresh).toHaveBeenCalledTimes(1);
      expect(props.notify).not.toHaveBeenCalled();
    }
  });
});
