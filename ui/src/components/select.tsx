import * as React from 'react';
import * as SelectPrimitive from '@radix-ui/react-select';
import { Check, ChevronDown, ChevronUp } from 'lucide-react';
import { cn } from '../lib/cn.ts';
import { getPopupContainer } from '../lib/portal.ts';

export const Select = SelectPrimitive.Root;
export const SelectGroup = SelectPrimitive.Group;
export const SelectValue = SelectPrimitive.Value;

export const SelectTrigger = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.Trigger>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.Trigger>
>(({ className, children, ...props }, ref) => (
  <SelectPrimitive.Trigger
    ref={ref}
    className={cn(
      'qm-flex qm-h-9 qm-w-full qm-items-center qm-justify-between qm-whitespace-nowrap qm-rounded-md qm-border qm-border-input qm-bg-transparent qm-px-3 qm-py-2 qm-text-sm qm-shadow-sm focus:qm-outline-none focus-visible:qm-ring-1 focus-visible:qm-ring-ring disabled:qm-cursor-not-allowed disabled:qm-opacity-50 [&>span]:qm-line-clamp-1',
      className,
    )}
    {...props}
  >
    {children}
    <SelectPrimitive.Icon asChild>
      <ChevronDown className="qm-h-4 qm-w-4 qm-opacity-50" />
    </SelectPrimitive.Icon>
  </SelectPrimitive.Trigger>
));
SelectTrigger.displayName = 'SelectTrigger';

export const SelectScrollUpButton = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.ScrollUpButton>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.ScrollUpButton>
>(({ className, ...props }, ref) => (
  <SelectPrimitive.ScrollUpButton ref={ref} className={cn('qm-flex qm-items-center qm-justify-center qm-py-1', className)} {...props}>
    <ChevronUp className="qm-h-4 qm-w-4" />
  </SelectPrimitive.ScrollUpButton>
));
SelectScrollUpButton.displayName = 'SelectScrollUpButton';

export const SelectScrollDownButton = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.ScrollDownButton>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.ScrollDownButton>
>(({ className, ...props }, ref) => (
  <SelectPrimitive.ScrollDownButton ref={ref} className={cn('qm-flex qm-items-center qm-justify-center qm-py-1', className)} {...props}>
    <ChevronDown className="qm-h-4 qm-w-4" />
  </SelectPrimitive.ScrollDownButton>
));
SelectScrollDownButton.displayName = 'SelectScrollDownButton';

export const SelectContent = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.Content>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.Content>
>(({ className, children, position = 'popper', ...props }, ref) => (
  <SelectPrimitive.Portal container={getPopupContainer()}>
    <SelectPrimitive.Content
      ref={ref}
      position={position}
      className={cn(
        'qm-relative qm-z-50 qm-max-h-96 qm-min-w-[8rem] qm-overflow-hidden qm-rounded-md qm-border qm-bg-popover qm-text-popover-foreground qm-shadow-md',
        position === 'popper' && 'data-[side=bottom]:qm-translate-y-1 data-[side=top]:-qm-translate-y-1',
        className,
      )}
      {...props}
    >
      <SelectScrollUpButton />
      <SelectPrimitive.Viewport
        className={cn(
          'qm-p-1',
          position === 'popper' &&
            'qm-h-[var(--radix-select-trigger-height)] qm-w-full qm-min-w-[var(--radix-select-trigger-width)]',
        )}
      >
        {children}
      </SelectPrimitive.Viewport>
      <SelectScrollDownButton />
    </SelectPrimitive.Content>
  </SelectPrimitive.Portal>
));
SelectContent.displayName = 'SelectContent';

export const SelectLabel = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.Label>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.Label>
>(({ className, ...props }, ref) => (
  <SelectPrimitive.Label ref={ref} className={cn('qm-px-2 qm-py-1.5 qm-text-sm qm-font-semibold', className)} {...props} />
));
SelectLabel.displayName = 'SelectLabel';

export const SelectItem = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.Item>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.Item>
>(({ className, children, ...props }, ref) => (
  <SelectPrimitive.Item
    ref={ref}
    className={cn(
      'qm-relative qm-flex qm-w-full qm-cursor-default qm-select-none qm-items-center qm-rounded-sm qm-py-1.5 qm-pl-2 qm-pr-8 qm-text-sm qm-outline-none focus:qm-bg-accent focus:qm-text-accent-foreground data-[disabled]:qm-pointer-events-none data-[disabled]:qm-opacity-50',
      className,
    )}
    {...props}
  >
    <span className="qm-absolute qm-right-2 qm-flex qm-h-3.5 qm-w-3.5 qm-items-center qm-justify-center">
      <SelectPrimitive.ItemIndicator>
        <Check className="qm-h-4 qm-w-4" />
      </SelectPrimitive.ItemIndicator>
    </span>
    <SelectPrimitive.ItemText>{children}</SelectPrimitive.ItemText>
  </SelectPrimitive.Item>
));
SelectItem.displayName = 'SelectItem';

export const SelectSeparator = React.forwardRef<
  React.ElementRef<typeof SelectPrimitive.Separator>,
  React.ComponentPropsWithoutRef<typeof SelectPrimitive.Separator>
>(({ className, ...props }, ref) => (
  <SelectPrimitive.Separator ref={ref} className={cn('-qm-mx-1 qm-my-1 qm-h-px qm-bg-muted', className)} {...props} />
));
SelectSeparator.displayName = 'SelectSeparator';
