import type { Config } from 'tailwindcss';
import { fileURLToPath } from 'node:url';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The Tailwind settings of the kits' gallery: the client's preset over the page and both kits' sources. */
export function kitPageStyles(): Config {
  return {
    presets: [quillmerePreset],
    content: [here('./*.{html,tsx}'), here('../../../../ui/src/**/*.{ts,tsx}'), here('../../../../libs/component-library/src/**/*.{ts,tsx}')],
  };
}
