import type { Config } from 'tailwindcss';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';

// The kits' classes are written in their own sources, so every package the application bundles
// is scanned; otherwise their components would render without styles. The globs are read from
// this folder, not the working one, so a dev server started elsewhere (the browser tests, the
// benchmarks) styles the page the same.
export default {
  presets: [quillmerePreset],
  content: {
    relative: true,
    files: [
      './index.html',
      './src/**/*.{ts,tsx}',
      '../../ui/src/**/*.{ts,tsx}',
      '../../libs/*/src/**/*.{ts,tsx}',
      '../../assessment-components/src/**/*.{ts,tsx}',
      '!../../libs/*/src/**/*.test.{ts,tsx}',
      '!../../assessment-components/src/**/*.test.{ts,tsx}',
    ],
  },
} satisfies Config;
