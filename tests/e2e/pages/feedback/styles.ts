import type { Config } from 'tailwindcss';
import { fileURLToPath } from 'node:url';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

/** The Tailwind settings of the feedback page: the client's preset over the page, the kit and the form. */
export function feedbackPageStyles(): Config {
  return {
    presets: [quillmerePreset],
    content: [here('./*.tsx'), here('../../../../ui/src/**/*.{ts,tsx}'), here('../../../../libs/feedback-ui/src/**/*.{ts,tsx}')],
  };
}
