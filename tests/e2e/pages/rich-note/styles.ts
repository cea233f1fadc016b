import type { Config } from 'tailwindcss';
import { fileURLToPath } from 'node:url';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The Tailwind settings of the note form's page: the client's preset over the page, the kit and the item library. */
export function richNotePageStyles(): Config {
  return {
    presets: [quillmerePreset],
    content: [
      here('./*.{html,tsx}'),
      here('../../../../ui/src/**/*.{ts,tsx}'),
      here('../../../../libs/annotations/src/**/*.{ts,tsx}'),
      `!${here('../../../../libs/annotations/src/**/*.test.{ts,tsx}')}`,
    ],
  };
}
