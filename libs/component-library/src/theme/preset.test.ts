// @vitest-environment node
import { describe, expect, it } from 'vitest';
import postcss, { type Rule } from 'postcss';
import tailwindcss from 'tailwindcss';
import { quillmerePreset } from './preset.ts';

async function buildCss(classes: string): Promise<postcss.Root> {
  const result = await postcss([
    tailwindcss({ presets: [quillmerePreset], content: [{ raw: `<div class="${classes}"></div>`, extension: 'html' }] }),
  ]).process('@tailwind utilities;', { from: undefined });
  return result.root;
}

function rulesFor(root: postcss.Root, selector: string): Rule[] {
  const rules: Rule[] = [];
  root.walkRules((rule) => {
    if (rule.selector === selector) rules.push(rule);
  });
  return rules;
}

describe('the client theme', () => {
  it('gives each shared colour class exactly one rule, drawn from the kit variables', async () => {
    const root = await buildCss('qm-bg-primary qm-text-secondary qm-bg-light qm-border-primary');
    for (const [selector, variable] of [
      ['.qm-bg-primary', '--primary'],
      ['.qm-text-secondary', '--secondary'],
      ['.qm-bg-light', '--light'],
      ['.qm-border-primary', '--primary'],
    ] as const) {
      const rules = rulesFor(root, selector);
      expect(rules, selector).toHaveLength(1);
      expect(rules[0].toString()).toContain(`var(${variable})`);
    }
  });

  it('keeps the older kit shades and colours as fixed values', async () => {
    const root = await buildCss('qm-bg-primary-500 qm-bg-light-200 qm-text-dark qm-text-oldPrimary');
    expect(rulesFor(root, '.qm-bg-primary-500')[0].toString()).toMatch(/rgb\(0 86 164/);
    expect(rulesFor(root, '.qm-bg-light-200')[0].toString()).toMatch(/rgb\(237 242 249/);
    expect(rulesFor(root, '.qm-text-dark')).toHaveLength(1);
    expect(rulesFor(root, '.qm-text-oldPrimary')).toHaveLength(1);
  });

  it('sets Montserrat, then Lato, and the dynamic screen height with a fallback', async () => {
    const root = await buildCss('qm-font-sans qm-h-screen');
    expect(rulesFor(root, '.qm-font-sans')[0].toString()).toContain('font-family: Montserrat, Lato, sans-serif');
    const height = rulesFor(root, '.qm-h-screen');
    expect(height).toHaveLength(1);
    const declarations: string[] = [];
    height[0].walkDecls('height', (decl) => {
      declarations.push(decl.value);
    });
    expect(declarations).toEqual(['100vh', '100dvh']);
  });
});
