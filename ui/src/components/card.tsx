import * as React from 'react';
import { cn } from '../lib/cn.ts';

/** Builds a plain styled element that merges the caller's class name with its own. */
export function styled<E extends keyof React.JSX.IntrinsicElements>(tag: E, base: string, name: string) {
  const Component = React.forwardRef<HTMLElement, React.HTMLAttributes<HTMLElement>>(({ className, ...props }, ref) =>
    React.createElement(tag, { ref, className: cn(base, className), ...props }),
  );
  Component.displayName = name;
  return Component as React.ForwardRefExoticComponent<
    React.ComponentPropsWithoutRef<E> & React.RefAttributes<HTMLElement>
  >;
}

export const Card = styled('div', 'qm-rounded-xl qm-border qm-bg-card qm-text-card-foreground qm-shadow', 'Card');
export const CardHeader = styled('div', 'qm-flex qm-flex-col qm-space-y-1.5 qm-p-6', 'CardHeader');
export const CardTitle = styled('div', 'qm-font-semibold qm-leading-none qm-tracking-tight', 'CardTitle');
export const CardDescription = styled('div', 'qm-text-sm qm-text-muted-foreground', 'CardDescription');
export const CardContent = styled('div', 'qm-p-6 qm-pt-0', 'CardContent');
export const CardFooter = styled('div', 'qm-flex qm-items-center qm-p-6 qm-pt-0', 'CardFooter');
