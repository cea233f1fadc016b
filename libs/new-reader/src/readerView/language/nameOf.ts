import { deviceLang } from './tags';

let names: Intl.DisplayNames | undefined;

/** A language's name in the device's language, or its code when the platform cannot name it. */
export function nameOf(code: string): string {
  try {
    names ??= new Intl.DisplayNames([deviceLang()], { type: 'language' });
    return names.of(code) ?? code;
  } catch {
    return code;
  }
}
