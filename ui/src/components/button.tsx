import * as React from 'react';
import { Slot } from '@radix-ui/react-slot';
import { cn, cva, type VariantProps } from '../lib/cn.ts';

export const buttonVariants = cva(
  // Icons inside take the text's size unless they are given a height of their own.
  'qm-inline-flex qm-items-center qm-justify-center qm-gap-2 qm-whitespace-nowrap qm-rounded-md qm-text-sm qm-font-medium qm-transition-colors focus-visible:qm-outline-none focus-visible:qm-ring-1 focus-visible:qm-ring-ring disabled:qm-pointer-events-none disabled:qm-opacity-50 [&_svg]:qm-pointer-events-none [&_svg]:qm-shrink-0 [&_svg:not([class*=qm-h-])]:qm-size-4',
  {
    variants: {
      variant: {
        default: 'qm-bg-primary qm-text-primary-foreground qm-shadow hover:qm-bg-primary/90',
        destructive: 'qm-bg-destructive qm-text-destructive-foreground qm-shadow-sm hover:qm-bg-destructive/90',
        outline: 'qm-border qm-border-input qm-bg-background qm-shadow-sm hover:qm-bg-accent hover:qm-text-accent-foreground',
        secondary: 'qm-bg-secondary qm-text-secondary-foreground qm-shadow-sm hover:qm-bg-secondary/80',
        ghost: 'hover:qm-bg-accent hover:qm-text-accent-foreground',
        link: 'qm-text-primary qm-underline-offset-4 hover:qm-underline',
        // Used by the older kit for buttons that bring their own look.
        none: '',
      },
      size: {
        default: 'qm-h-9 qm-px-4 qm-py-2',
        sm: 'qm-h-8 qm-rounded-md qm-px-3 qm-text-xs',
        lg: 'qm-h-10 qm-rounded-md qm-px-8',
        icon: 'qm-h-9 qm-w-9',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export interface ButtonProps
  extends React.ButtonHTMLAttributes<HTMLButtonElement>,
    VariantProps<typeof buttonVariants> {
  /** Renders the only child (for example a link) with the button's classes instead of a button. */
  asChild?: boolean;
}

export const Button = React.forwardRef<HTMLButtonElement, ButtonProps>(
  ({ className, variant, size, asChild = false, ...props }, ref) => {
    const Comp = asChild ? Slot : 'button';
    return <Comp ref={ref} className={cn(buttonVariants({ variant, size }), className)} {...props} />;
  },
);
Button.displayName = 'Button';

export const ButtonGroup = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement>>(
  ({ className, ...props }, ref) => (
    <div
      ref={ref}
      role="group"
      className={cn(
        'qm-inline-flex [&>*:not(:first-child)]:qm-rounded-l-none [&>*:not(:last-child)]:qm-rounded-r-none',
        className,
      )}
      {...props}
    />
  ),
);
ButtonGroup.displayName = 'ButtonGroup';
