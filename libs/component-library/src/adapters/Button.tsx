import * as React from 'react';
import { Link } from 'react-router-dom';
import { Button as UiButton, ButtonGroup as UiButtonGroup, buttonVariants, cn, type ButtonProps as UiButtonProps } from '@quillmere/ui';

export type ButtonVariant = 'primary' | 'secondary' | 'danger' | 'light' | 'link' | 'none';

const VARIANTS: Record<ButtonVariant, NonNullable<UiButtonProps['variant']>> = {
  primary: 'default',
  secondary: 'secondary',
  danger: 'destructive',
  light: 'ghost',
  link: 'link',
  none: 'none',
};

/** The UI kit's variant for an older-kit button; `outline` wins over the variant. */
export function uiVariantFor(variant: string | undefined, outline: boolean | undefined): NonNullable<UiButtonProps['variant']> {
  if (outline) return 'outline';
  return VARIANTS[variant as ButtonVariant] ?? 'default';
}

export interface ButtonProps extends Omit<React.ButtonHTMLAttributes<HTMLButtonElement>, 'type'> {
  variant?: ButtonVariant;
  outline?: boolean;
  size?: 'sm' | 'lg';
  icon?: boolean;
  block?: boolean;
  rounded?: boolean;
  active?: boolean;
  submit?: boolean;
  to?: string;
  href?: string;
  download?: string | boolean;
  close?: boolean;
}

export function Button({ variant, outline, size, icon, block, rounded, active, submit, to, href, download, close, className, children, ...props }: ButtonProps) {
  const classes = cn(block && 'qm-w-full', rounded && 'qm-rounded-full', active && 'active', className);
  const uiProps = { variant: uiVariantFor(variant, outline), size: icon ? ('icon' as const) : size, className: classes };
  const content = close ? <span aria-hidden>×</span> : children;
  const label = close && !props['aria-label'] ? 'Close' : props['aria-label'];
  if (href !== undefined) {
    return (
      <UiButton asChild {...uiProps}>
        <a href={href} download={download === true ? '' : download || undefined} title={props.title} aria-label={label}>
          {content}
        </a>
      </UiButton>
    );
  }
  if (to !== undefined) {
    return (
      <UiButton asChild {...uiProps}>
        <Link to={to} title={props.title} aria-label={label}>
          {content}
        </Link>
      </UiButton>
    );
  }
  return (
    <UiButton type={submit ? 'submit' : 'button'} aria-pressed={active} {...uiProps} {...props} aria-label={label}>
      {content}
    </UiButton>
  );
}

export const ButtonGroup = UiButtonGroup;

export interface RadioButtonProps {
  label: React.ReactNode;
  checked: boolean;
  onChange: () => void;
  name?: string;
  value?: string;
  disabled?: boolean;
}

/** A radio input styled as a button. */
export function RadioButton({ label, checked, onChange, name, value, disabled }: RadioButtonProps) {
  return (
    <label
      className={cn(
        'btn',
        checked ? 'btn-primary active' : 'btn-outline-primary',
        buttonVariants({ variant: checked ? 'default' : 'outline' }),
        'qm-cursor-pointer has-[:focus-visible]:qm-ring-1 has-[:focus-visible]:qm-ring-ring',
        disabled && 'qm-pointer-events-none qm-opacity-50',
      )}
    >
      <input type="radio" className="qm-sr-only" name={name} value={value} checked={checked} disabled={disabled} onChange={onChange} />
      {label}
    </label>
  );
}
