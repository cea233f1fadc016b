import { requireBridge, type UnlistenFn, type VessaEventMessage } from './core.ts';

export type EventCallback<T> = (event: VessaEventMessage<T>) => void;

export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  return requireBridge('listen').event.listen(event, handler as EventCallback<unknown>);
}

export async function once<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  return requireBridge('once').event.once(event, handler as EventCallback<unknown>);
}

export async function emit(event: string, payload?: unknown): Promise<void> {
  return requireBridge('emit').event.emit(event, payload);
}
