import { describe, expect, it } from 'vitest';
import { cn } from './cn.ts';

describe('cn', () => {
  it.each([
    ['a later padding wins', ['qm-p-2', 'qm-p-4'], 'qm-p-4'],
    ['an axis padding refines a full padding', ['qm-p-2', 'qm-px-4'], 'qm-p-2 qm-px-4'],
    ['a later theme colour wins', ['qm-bg-primary', 'qm-bg-destructive'], 'qm-bg-destructive'],
    ['variants conflict only within the same variant', ['hover:qm-bg-primary', 'qm-bg-muted', 'hover:qm-bg-accent'], 'qm-bg-muted hover:qm-bg-accent'],
    ['text size and text colour do not conflict', ['qm-text-sm', 'qm-text-primary'], 'qm-text-sm qm-text-primary'],
    ['an opacity modifier still conflicts', ['qm-bg-primary', 'qm-bg-primary/50'], 'qm-bg-primary/50'],
    ['unprefixed classes are left alone', ['p-2', 'p-4', 'my-class'], 'p-2 p-4 my-class'],
    ['falsy parts are dropped', ['qm-flex', false, undefined, null, ''], 'qm-flex'],
  ])('%s', (_name, input, expected) => {
    expect(cn(...input)).toBe(expected);
  });

  it('accepts conditional objects', () => {
    expect(cn('qm-h-9', { 'qm-h-10': true, 'qm-w-2': false })).toBe('qm-h-10');
  });
});
