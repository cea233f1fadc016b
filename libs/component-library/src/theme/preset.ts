import type { Config } from 'tailwindcss';
import { uiPreset } from '@quillmere/ui/tailwind-preset';

/** The interface's sans-serif family: Montserrat, then Lato. */
export const FONT_FAMILY_SANS = ['Montserrat', 'Lato', 'sans-serif'];

/**
 * The client's palette. The plain names (primary, secondary, light) are not set here: their
 * default shade comes from the UI kit's CSS variables, whose values are these same colours, so
 * "qm-bg-primary" has exactly one rule and a brand can still restyle it. Only the numbered shades
 * and the names the UI kit does not have are fixed colours.
 */
export const themeColors = {
  primary: {
    DEFAULT: '#0056A4',
    50: '#E6F3FF',
    100: '#C3E2FF',
    200: '#7BC0FF',
    300: '#349EFF',
    400: '#007BEB',
    500: '#0056A4',
    600: '#004E95',
    700: '#004685',
    800: '#003E76',
    900: '#003667',
    950: '#00325F',
  },
  secondary: '#00A9AA',
  oldPrimary: '#6e84a3',
  light: { DEFAULT: '#ffffff', 100: '#f9fbfd', 200: '#edf2f9', 300: '#e3ebf6', 400: '#d2ddec' },
  dark: '#12263f',
} as const;

function withoutDefault<T extends Record<string, string>>(shades: T): Omit<T, 'DEFAULT'> {
  const { DEFAULT: _unused, ...rest } = shades;
  return rest;
}

/** The client's Tailwind preset: the UI kit's preset with the fonts and the older kit's colours. */
export const quillmerePreset = {
  presets: [uiPreset],
  content: [],
  theme: {
    extend: {
      fontFamily: { sans: FONT_FAMILY_SANS },
      colors: {
        primary: withoutDefault(themeColors.primary),
        light: withoutDefault(themeColors.light),
        oldPrimary: themeColors.oldPrimary,
        dark: themeColors.dark,
      },
      // The dynamic viewport height where the browser has it, else the classic one.
      height: { screen: ['100vh', '100dvh'] as unknown as string },
      // A bar sweeping along its track, for progress whose amount is not known.
      keyframes: { 'loading-sweep': { from: { transform: 'translateX(-100%)' }, to: { transform: 'translateX(340%)' } } },
      animation: { 'loading-sweep': 'loading-sweep 1.2s ease-in-out infinite' },
    },
  },
} satisfies Config;

