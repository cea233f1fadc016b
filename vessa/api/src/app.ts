import { invoke } from './core.ts';

export const getVersion = (): Promise<string> => invoke<string>('plugin:app|version');
export const getName = (): Promise<string> => invoke<string>('plugin:app|name');
export const getIdentifier = (): Promise<string> => invoke<string>('plugin:app|identifier');
export const getVessaVersion = (): Promise<string> => invoke<string>('plugin:app|vessa_version');
