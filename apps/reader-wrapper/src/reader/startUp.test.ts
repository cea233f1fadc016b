// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

const calls = vi.hoisted(() => ({ setFileRoad: vi.fn(), openUrl: vi.fn(async (_url: string) => {}) }));
vi.mock('@quillmere/fetch-wrapper', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@quillmere/fetch-wrapper')>()),
  setFileRoad: calls.setFileRoad,
}));
vi.mock('@quillmere/vessa-api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@quillmere/vessa-api')>()),
  openUrl: calls.openUrl,
}));

import { vessaFileRoad } from '@quillmere/fetch-wrapper';
import { installReaderRoads } from './index';
import { openExternalLink } from './openExternalLink';

function insideShell() {
  (window as unknown as Record<string, unknown>).__VESSA__ = {};
}

afterEach(() => {
  delete (window as unknown as Record<string, unknown>).__VESSA__;
  vi.clearAllMocks();
  vi.restoreAllMocks();
});

describe('the reader inside the shell and in a browser', () => {
  it('sends book and media files through the file cache only inside the shell', () => {
    installReaderRoads();
    expect(calls.setFileRoad).not.toHaveBeenCalled();
    insideShell();
    installReaderRoads();
    expect(calls.setFileRoad).toHaveBeenCalledExactlyOnceWith(vessaFileRoad);
  });

  it('opens a document\'s web link in the system browser inside the shell', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    insideShell();
    openExternalLink('https://example.org/tides');
    expect(calls.openUrl).toHaveBeenCalledExactlyOnceWith('https://example.org/tides');
    expect(open).not.toHaveBeenCalled();
  });

  it('opens it in a new tab without a way back to the reader in a browser', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    openExternalLink('https://example.org/tides');
    expect(open).toHaveBeenCalledExactlyOnceWith('https://example.org/tides', '_blank', 'noopener,noreferrer');
    expect(calls.openUrl).not.toHaveBeenCalled();
  });
});
