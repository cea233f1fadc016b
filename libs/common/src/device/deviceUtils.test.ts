import { afterEach, describe, expect, it, vi } from 'vitest';
import { detectBrowser, deviceUtils, isAndroid, isDesktopPlatform, isIOS, isNativeApp, isWebApp } from './deviceUtils';

type ShellGlobals = { __VESSA__?: unknown; VESSA_PLATFORM?: string };

afterEach(() => {
  delete (window as ShellGlobals).__VESSA__;
  delete (window as ShellGlobals).VESSA_PLATFORM;
  vi.unstubAllGlobals();
});

describe('where the client runs', () => {
  it('is the desktop shell only with the shell global and not on a mobile system', () => {
    expect([deviceUtils.isVessa(), isDesktopPlatform()]).toEqual([false, false]);
    (window as ShellGlobals).__VESSA__ = {};
    expect([deviceUtils.isVessa(), isDesktopPlatform()]).toEqual([true, true]);
    (window as ShellGlobals).VESSA_PLATFORM = 'ios';
    expect([isIOS(), isDesktopPlatform()]).toEqual([true, false]);
  });

  it('recognises mobile systems from the navigator', () => {
    vi.stubGlobal('navigator', { platform: 'iPad', userAgent: 'Mozilla/5.0 (Linux; Android 14)' });
    expect([isIOS(), isAndroid()]).toEqual([true, true]);
  });

  it.each([
    ['Chromebook', 'Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) Chrome/120', 'Google Inc.', { isChromebook: true, isSafari: false }],
    ['Edge', 'Mozilla/5.0 (Windows NT 10.0) Chrome/120 Safari/537.36 Edg/120.0', 'Google Inc.', { isEdge: true, isFirefox: false }],
    ['Safari', 'Mozilla/5.0 (Macintosh) AppleWebKit/605 Version/17 Safari/605', 'Apple Computer, Inc.', { isSafari: true }],
    ['Chrome on iOS', 'Mozilla/5.0 (iPhone) CriOS/120 Mobile Safari', 'Apple Computer, Inc.', { isSafari: false }],
    ['Firefox', 'Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0', '', { isFirefox: true, isSafari: false }],
  ])('detects %s', (_name, userAgent, vendor, expected) => {
    expect(detectBrowser(userAgent, vendor)).toMatchObject(expected);
  });

  it('sorts platforms into web and native apps', () => {
    expect(['web', 'lti', 'office', 'osx', 'android', 'other'].map((p) => [isWebApp(p), isNativeApp(p)])).toEqual([
      [true, false], [true, false], [true, false], [false, true], [false, true], [false, false],
    ]);
  });
});
