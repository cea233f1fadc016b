import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { setMeasuredRatio, VIDEO_RATIO } from './media';
import { useMediaRatio } from './useMediaRatio';

describe('useMediaRatio', () => {
  it('turns every frame of a clip to its shape once one player measures it', () => {
    const data = { url: 'https://x.org/portrait-hook.webm', variant: 'Embedded' };
    const first = renderHook(() => useMediaRatio(data));
    const second = renderHook(() => useMediaRatio({ ...data }));
    expect(first.result.current).toBe(VIDEO_RATIO);
    act(() => setMeasuredRatio(data.url, 9 / 16));
    expect([first.result.current, second.result.current]).toEqual([9 / 16, 9 / 16]);
    const icon = renderHook(() => useMediaRatio({ ...data, variant: 'Icon' }));
    expect(icon.result.current).toBeUndefined();
  });
});
