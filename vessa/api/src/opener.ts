import { invoke } from './core.ts';

// Opens a URL in the system browser; the capability table admits http and https only.
export async function openUrl(url: string | URL, openWith?: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url: String(url), with: openWith ?? null });
}
