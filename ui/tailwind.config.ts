import type { Config } from 'tailwindcss';
import { uiPreset } from './src/theme/preset.ts';

// Used only to build the kit on its own; the app takes the preset and lists its own content.
export default {
  presets: [uiPreset],
  content: ['./src/**/*.{ts,tsx}'],
} satisfies Config;
