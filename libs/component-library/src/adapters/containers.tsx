import * as React from 'react';
import { cn } from '@quillmere/ui';

function plain<E extends keyof React.JSX.IntrinsicElements>(tag: E, base: string, name: string) {
  const Component = ({ className, ...props }: React.ComponentPropsWithoutRef<E>) =>
    React.createElement(tag, { className: cn(base, className as string), ...props });
  Component.displayName = name;
  return Component;
}

export const Card = plain('div', 'card', 'Card');
export const CardBody = plain('div', 'card-body', 'CardBody');
export const CardHeader = plain('div', 'card-header', 'CardHeader');
export const CardTitle = plain('h4', 'card-title', 'CardTitle');

export function CardText({ muted, small, className, ...props }: React.HTMLAttributes<HTMLParagraphElement> & { muted?: boolean; small?: boolean }) {
  return <p className={cn('card-text', muted && 'text-muted', small && 'small', className)} {...props} />;
}

export const Nav = plain('ul', 'nav', 'Nav');
export const NavBar = plain('nav', 'navbar', 'NavBar');
export const NavItem = plain('li', 'nav-item', 'NavItem');
export const NavLink = plain('a', 'nav-link', 'NavLink');

export const Form = plain('form', '', 'Form');
export const Label = plain('label', 'form-label', 'Label');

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
    <input
      ref={ref}
      id={props.id ?? name}
      name={name}
      type={type}
      autoComplete={autoCompleteOff ? 'off' : props.autoComplete}
      aria-invalid={invalid || undefined}
      className={cn('form-control', valid && 'is-valid', invalid && 'is-invalid', rounded && 'form-control-rounded', flush && 'form-control-flush', className)}
      {...props}
    />
  ),
);
Input.displayName = 'Input';

export const TextArea = React.forwardRef<HTMLTextAreaElement, React.TextareaHTMLAttributes<HTMLTextAreaElement> & { invalid?: boolean }>(
  ({ name, invalid, className, ...props }, ref) => (
    <textarea ref={ref} id={props.id ?? name} name={name} aria-invalid={invalid || undefined} className={cn('form-control', invalid && 'is-invalid', className)} {...props} />
  ),
);
TextArea.displayName = 'TextArea';
