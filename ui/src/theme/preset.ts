import type { Config } from 'tailwindcss';

/**
 * The kit's Tailwind preset. Every colour that a brand may restyle points at a CSS variable
 * (declared in styles.css), so that one class has exactly one rule no matter which kit uses it.
 * The variables hold "H S% L%" triples so that opacity modifiers such as "qm-bg-primary/50" work.
 */
function themeColor(variable: string): string {
  return `hsl(var(--${variable}) / <alpha-value>)`;
}

function pair(name: string) {
  return { DEFAULT: themeColor(name), foreground: themeColor(`${name}-foreground`) };
}

export const uiPreset = {
  prefix: 'qm-',
  darkMode: 'class',
  content: [],
  // The older kit's pages keep their own base styles; the kit's reset is scoped in styles.css.
  corePlugins: { preflight: false },
  theme: {
    extend: {
      colors: {
        border: themeColor('border'),
        input: themeColor('input'),
        ring: themeColor('ring'),
        background: themeColor('background'),
        foreground: themeColor('foreground'),
        primary: pair('primary'),
        secondary: pair('secondary'),
        destructive: pair('destructive'),
        muted: pair('muted'),
        light: pair('light'),
        accent: pair('accent'),
        popover: pair('popover'),
        card: pair('card'),
      },
      borderRadius: {
        lg: 'var(--radius)',
        md: 'calc(var(--radius) - 2px)',
        sm: 'calc(var(--radius) - 4px)',
      },
      keyframes: {
        'accordion-down': { from: { height: '0' }, to: { height: 'var(--radix-accordion-content-height)' } },
        'accordion-up': { from: { height: 'var(--radix-accordion-content-height)' }, to: { height: '0' } },
      },
      animation: {
        'accordion-down': 'accordion-down 0.2s ease-out',
        'accordion-up': 'accordion-up 0.2s ease-out',
      },
    },
  },
  plugins: [],
} satisfies Config;

