import { invoke } from './core.ts';
import { listen, type EventCallback } from './event.ts';

export interface PhysicalSize {
  width: number;
  height: number;
}
export interface PhysicalPosition {
  x: number;
  y: number;
}

// The window whose page runs this script. Only the getters are allowed to the page.
export class VessaWindow {
  constructor(readonly label: string) {}

  title = (): Promise<string> => invoke<string>('plugin:window|title');
  isFocused = (): Promise<boolean> => invoke<boolean>('plugin:window|is_focused');
  isVisible = (): Promise<boolean> => invoke<boolean>('plugin:window|is_visible');
  isMaximized = (): Promise<boolean> => invoke<boolean>('plugin:window|is_maximized');
  isMinimized = (): Promise<boolean> => invoke<boolean>('plugin:window|is_minimized');
  isFullscreen = (): Promise<boolean> => invoke<boolean>('plugin:window|is_fullscreen');
  scaleFactor = (): Promise<number> => invoke<number>('plugin:window|scale_factor');
  innerSize = (): Promise<PhysicalSize> => invoke<PhysicalSize>('plugin:window|inner_size');
  outerSize = (): Promise<PhysicalSize> => invoke<PhysicalSize>('plugin:window|outer_size');
  innerPosition = (): Promise<PhysicalPosition> => invoke<PhysicalPosition>('plugin:window|inner_position');
  outerPosition = (): Promise<PhysicalPosition> => invoke<PhysicalPosition>('plugin:window|outer_position');
  theme = (): Promise<'light' | 'dark' | null> => invoke<'light' | 'dark' | null>('plugin:window|theme');

  listen<T>(event: string, handler: EventCallback<T>) {
    return listen<T>(event, handler);
  }
}

export function getCurrentWindow(): VessaWindow {
  return new VessaWindow('main');
}
