import { isVessa } from '@quillmere/vessa-api';

/**
 * Where the client runs: inside the native shell or a browser, on which
 * platform and in which browser engine. Everything reads the window lazily so
 * that the module loads outside a browser too.
 */
export type WebAppPlatform = 'web' | 'lti' | 'office';
export type NativeAppPlatform = 'windows' | 'osx' | 'ios' | 'android';
export type PlatformType = WebAppPlatform | NativeAppPlatform;

export const WEB_APP_PLATFORMS: readonly WebAppPlatform[] = ['web', 'lti', 'office'];
export const NATIVE_APP_PLATFORMS: readonly NativeAppPlatform[] = ['windows', 'osx', 'ios', 'android'];

interface ShellWindow {
  VESSA_PLATFORM?: string;
}

const shellWindow = (): (Window & ShellWindow) | undefined => (typeof window === 'undefined' ? undefined : window);
const nav = (): Navigator | undefined => (typeof navigator === 'undefined' ? undefined : navigator);

export function isIOS(): boolean {
  return shellWindow()?.VESSA_PLATFORM === 'ios' || /ipad|iphone|ipod/i.test(nav()?.platform ?? '');
}

export function isAndroid(): boolean {
  return shellWindow()?.VESSA_PLATFORM === 'android' || /android/i.test(nav()?.userAgent ?? '');
}

/** Desktop means the native shell on a desktop system; it chooses the sign-in flow. */
export function isDesktopPlatform(): boolean {
  if (isIOS() || isAndroid()) return false;
  return isVessa();
}

export function isTouchDevice(): boolean {
  const win = shellWindow() as (Window & { DocumentTouch?: new () => unknown }) | undefined;
  if (!win) return false;
  const legacyTouch = typeof win.DocumentTouch === 'function' && document instanceof win.DocumentTouch;
  return 'ontouchstart' in win || legacyTouch || (nav()?.maxTouchPoints ?? 0) > 0;
}

export interface BrowserKind {
  isChromebook: boolean;
  isFirefox: boolean;
  isEdge: boolean;
  isSafari: boolean;
}

/** Browser engine tests from the user agent and vendor texts. */
export function detectBrowser(userAgent: string, vendor: string): BrowserKind {
  const lower = userAgent.toLowerCase();
  return {
    isChromebook: lower.includes('chromebook') || lower.includes(' cros '),
    isFirefox: lower.includes('firefox'),
    isEdge: lower.includes('edge') || lower.includes('edg'),
    isSafari: vendor.includes('Apple') && !userAgent.includes('CriOS') && !userAgent.includes('FxiOS'),
  };
}

export const { isChromebook, isFirefox, isEdge, isSafari } = detectBrowser(nav()?.userAgent ?? '', nav()?.vendor ?? '');

export function isWebApp(platform: string | undefined | null): platform is WebAppPlatform {
  return (WEB_APP_PLATFORMS as readonly string[]).includes(platform ?? '');
}

export function isNativeApp(platform: string | undefined | null): platform is NativeAppPlatform {
  return (NATIVE_APP_PLATFORMS as readonly string[]).includes(platform ?? '');
}

export const deviceUtils = {
  isVessa,
  isDesktopPlatform,
  isIOS,
  isAndroid,
  isTouchDevice,
  isChromebook,
  isFirefox,
  isEdge,
  isSafari,
  isWebApp,
  isNativeApp,
};
