/** Reader view needs the "Immersive" module, read aloud "TTS"; a user without a permissions list has neither. */
export const hasModule = (permissions: readonly string[] | undefined, module: 'Immersive' | 'TTS'): boolean =>
  Array.isArray(permissions) && permissions.includes(module);
