import type { Config } from 'tailwindcss';
import { quillmerePreset } from '@quillmere/component-library/tailwind-preset';

// The kits' classes are written in their own sources, so every package the application bundles
// is scanned; otherwise their components would render without styles.
export default {
  presets: [quillmerePreset],
  content: [
    './index.html',
    './src/**/*.{ts,tsx}',
    '../../ui/src/**/*.{ts,tsx}',
    '../../libs/*/src/**/*.{ts,tsx}',
    '../../assessment-components/src/**/*.{ts,tsx}',
    '!../../libs/*/src/**/*.test.{ts,tsx}',
    '!../../assessment-components/src/**/*.test.{ts,tsx}',
  ],
} satisfies Config;
