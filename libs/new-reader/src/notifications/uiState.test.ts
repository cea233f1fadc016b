import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { notificationsUi, setNotesReviewOpen, useNotificationsUi } from './uiState';

afterEach(() => {
  notificationsUi.forUser(undefined);
  notificationsUi.setReviewOpen(false);
  notificationsUi.setPanelOpen(false);
});

describe('the notifications interface state', () => {
  it('is one copy for every component, and opening the review closes the list', () => {
    const first = renderHook(() => useNotificationsUi());
    const second = renderHook(() => useNotificationsUi());
    act(() => notificationsUi.setPanelOpen(true));
    expect(second.result.current.panelOpen).toBe(true);
    act(() => setNotesReviewOpen(true, 'cloud-1'));
    expect(first.result.current).toEqual({ panelOpen: false, reviewOpen: true, reviewCloudId: 'cloud-1' });
    act(() => setNotesReviewOpen(false));
    expect(second.result.current).toEqual({ panelOpen: false, reviewOpen: false, reviewCloudId: undefined });
  });

  it('closes everything when another user signs in, and not when the same one is seen again', () => {
    notificationsUi.forUser('u1');
    notificationsUi.setReviewOpen(true, 'c');
    notificationsUi.forUser('u1');
    expect(notificationsUi.get().reviewOpen).toBe(true);
    notificationsUi.forUser('u2');
    expect(notificationsUi.get()).toEqual({ panelOpen: false, reviewOpen: false, reviewCloudId: undefined });
    notificationsUi.setPanelOpen(true);
    notificationsUi.forUser(undefined);
    expect(notificationsUi.get().panelOpen).toBe(false);
  });

  it('keeps the dialog opened before the first user was known', () => {
    notificationsUi.forUser(undefined);
    setNotesReviewOpen(true, 'c');
    notificationsUi.forUser('u1');
    expect(notificationsUi.get()).toMatchObject({ reviewOpen: true, reviewCloudId: 'c' });
  });
});
