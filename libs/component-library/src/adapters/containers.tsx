import * as React from 'react';
import { Input as UiInput, Textarea as UiTextarea, cn } from '@quillmere/ui';

function plain<E extends keyof React.JSX.IntrinsicElements>(tag: E, base: string, name: string) {
  const Component = ({ className, ...props }: React.ComponentPropsWithoutRef<E>) =>
    React.createElement(tag, { className: cn(base, className as string), ...props });
  Component.displayName = name;
  return Component;
}

// The older pages' class names stay as hooks beside the theme's utilities.
export const Card = plain('div', 'card qm-rounded-xl qm-border qm-bg-card qm-text-card-foreground qm-shadow-sm', 'Card');
export const CardBody = plain('div', 'card-body qm-p-4', 'CardBody');
export const CardHeader = plain('div', 'card-header qm-border-b qm-px-4 qm-py-3', 'CardHeader');
export const CardTitle = plain('h4', 'card-title qm-text-base qm-font-semibold', 'CardTitle');

export function CardText({ muted, small, className, ...props }: React.HTMLAttributes<HTMLParagraphElement> & { muted?: boolean; small?: boolean }) {
  return <p className={cn('card-text', muted && 'text-muted qm-text-muted-foreground', small && 'small qm-text-sm', className)} {...props} />;
}

export const Nav = plain('ul', 'nav qm-flex qm-flex-wrap qm-items-center qm-gap-1', 'Nav');
export const NavBar = plain('nav', 'navbar qm-flex qm-items-center qm-gap-4 qm-px-4 qm-py-2', 'NavBar');
export const NavItem = plain('li', 'nav-item', 'NavItem');
export const NavLink = plain('a', 'nav-link qm-inline-flex qm-items-center qm-rounded-md qm-px-3 qm-py-2 qm-text-sm qm-font-medium hover:qm-bg-accent', 'NavLink');

export const Form = plain('form', '', 'Form');
export const Label = plain('label', 'form-label qm-text-sm qm-font-medium', 'Label');

/** The validity and shape of a field, as the older pages name them and as the theme draws them. */
function fieldState({ valid, invalid, rounded, flush }: { valid?: boolean; invalid?: boolean; rounded?: boolean; flush?: boolean }) {
  return cn(
    'form-control',
    valid && 'is-valid qm-border-emerald-500',
    invalid && 'is-invalid qm-border-destructive focus-visible:qm-ring-destructive',
    rounded && 'form-control-rounded qm-rounded-full',
    flush && 'form-control-flush qm-border-transparent qm-shadow-none',
  );
}

export interface InputProps extends React.InputHTMLAttributes<HTMLInputElement> {
  valid?: boolean;
  invalid?: boolean;
  rounded?: boolean;
  flush?: boolean;
  autoCompleteOff?: boolean;
}

/** A form field whose `name` is also its id, so labels can point at it. */
export const Input = React.forwardRef<HTMLInputElement, InputProps>(
  ({ name, type = 'text', valid, invalid, rounded, flush, autoCompleteOff, className, ...props }, ref) => (
    <UiInput
      ref={ref}
      id={props.id ?? name}
      name={name}
      type={type}
      autoComplete={autoCompleteOff ? 'off' : props.autoComplete}
      aria-invalid={invalid || undefined}
      className={cn(fieldState({ valid, invalid, rounded, flush }), className)}
      {...props}
    />
  ),
);
Input.displayName = 'Input';

export const TextArea = React.forwardRef<HTMLTextAreaElement, React.TextareaHTMLAttributes<HTMLTextAreaElement> & { invalid?: boolean }>(
  ({ name, invalid, className, ...props }, ref) => (
    <UiTextarea ref={ref} id={props.id ?? name} name={name} aria-invalid={invalid || undefined} className={cn(fieldState({ invalid }), className)} {...props} />
  ),
);
TextArea.displayName = 'TextArea';
