// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { THEMES } from './screen/theme';

/** WCAG's contrast ratio of two sRGB colours. */
function contrast(a: string, b: string): number {
  const luminance = (hex: string) => {
    const [r, g, bl] = [1, 3, 5].map((i) => {
      const c = parseInt(hex.slice(i, i + 2), 16) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

describe('reader view themes', () => {
  it.each(THEMES.map((t) => [t.id, t] as const))('%s keeps muted text and the spoken word readable', (_id, theme) => {
    expect(contrast(theme.muted, theme.background)).toBeGreaterThanOrEqual(4.5);
    expect(contrast(theme.wordText, theme.word)).toBeGreaterThanOrEqual(4.5);
    expect(contrast(theme.text, theme.background)).toBeGreaterThanOrEqual(4.5);
  });
});
