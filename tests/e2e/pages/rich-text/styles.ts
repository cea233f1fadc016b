import type { Config } from 'tailwindcss';
import { fileURLToPath } from 'node:url';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The Tailwind settings of the editors' page: the client's preset over the page, the kit and the editors. */
export function richTextPageStyles(): Config {
  return {
    presets: [quillmerePreset],
    content: [
      here('./*.{html,tsx}'),
      here('../../../../ui/src/**/*.{ts,tsx}'),
      here('../../../../assessment-components/src/**/*.{ts,tsx}'),
      here('../../../../libs/annotations/src/**/*.{ts,tsx}'),
      `!${here('../../../../libs/annotations/src/**/*.test.{ts,tsx}')}`,
      `!${here('../../../../assessment-components/src/**/*.test.{ts,tsx}')}`,
    ],
  };
}
