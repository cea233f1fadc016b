import * as React from 'react';
import * as LabelPrimitive from '@radix-ui/react-label';
import { cn } from '../lib/cn.ts';

const fieldClasses =
  'qm-flex qm-w-full qm-rounded-md qm-border qm-border-input qm-bg-transparent qm-px-3 qm-py-1 qm-text-sm qm-shadow-sm qm-transition-colors placeholder:qm-text-muted-foreground focus-visible:qm-outline-none focus-visible:qm-ring-1 focus-visible:qm-ring-ring disabled:qm-cursor-not-allowed disabled:qm-opacity-50';

export const Input = React.forwardRef<HTMLInputElement, React.InputHTMLAttributes<HTMLInputElement>>(
  ({ className, type, ...props }, ref) => (
    <input type={type} ref={ref} className={cn(fieldClasses, 'qm-h-9', className)} {...props} />
  ),
);
Input.displayName = 'Input';

export const Textarea = React.forwardRef<HTMLTextAreaElement, React.TextareaHTMLAttributes<HTMLTextAreaElement>>(
  ({ className, ...props }, ref) => (
    <textarea ref={ref} className={cn(fieldClasses, 'qm-min-h-[60px] qm-py-2', className)} {...props} />
  ),
);
Textarea.displayName = 'Textarea';

export const InputGroup = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement>>(
  ({ className, ...props }, ref) => (
    <div
      ref={ref}
      className={cn(
        'qm-flex qm-w-full qm-items-stretch [&>*:not(:first-child)]:qm-rounded-l-none [&>*:not(:last-child)]:qm-rounded-r-none',
        className,
      )}
      {...props}
    />
  ),
);
InputGroup.displayName = 'InputGroup';

const addonClasses =
  'qm-flex qm-items-center qm-rounded-md qm-border qm-border-input qm-bg-muted qm-px-3 qm-text-sm qm-text-muted-foreground';

export const InputGroupPrepend = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement>>(
  ({ className, ...props }, ref) => <div ref={ref} className={cn(addonClasses, 'qm-border-r-0', className)} {...props} />,
);
InputGroupPrepend.displayName = 'InputGroupPrepend';

export const InputGroupAppend = React.forwardRef<HTMLDivElement, React.HTMLAttributes<HTMLDivElement>>(
  ({ className, ...props }, ref) => <div ref={ref} className={cn(addonClasses, 'qm-border-l-0', className)} {...props} />,
);
InputGroupAppend.displayName = 'InputGroupAppend';

export const Label = React.forwardRef<
  React.ElementRef<typeof LabelPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof LabelPrimitive.Root>
>(({ className, ...props }, ref) => (
  <LabelPrimitive.Root
    ref={ref}
    className={cn('qm-text-sm qm-font-medium qm-leading-none peer-disabled:qm-cursor-not-allowed peer-disabled:qm-opacity-70', className)}
    {...props}
  />
));
Label.displayName = 'Label';
