import { invoke, type UnlistenFn } from './core.ts';
import { listen } from './event.ts';

export const DEEP_LINK_EVENT = 'deep-link://new-url';

// The URLs that most recently reached the program, or null.
export async function getCurrent(): Promise<string[] | null> {
  return invoke<string[] | null>('plugin:deep-link|get_current');
}

export async function onOpenUrl(handler: (urls: string[]) => void): Promise<UnlistenFn> {
  return listen<string[]>(DEEP_LINK_EVENT, (event) => handler(event.payload));
}
