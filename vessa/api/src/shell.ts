import { invoke } from './core.ts';

// Opens an http, https, mailto or tel URL with the desktop's default handler.
export async function open(path: string): Promise<void> {
  await invoke('plugin:shell|open', { path });
}
