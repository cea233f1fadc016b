import * as React from 'react';
import * as TogglePrimitive from '@radix-ui/react-toggle';
import * as ToggleGroupPrimitive from '@radix-ui/react-toggle-group';
import { cn, cva, type VariantProps } from '../lib/cn.ts';

export const toggleVariants = cva(
  'qm-inline-flex qm-items-center qm-justify-center qm-gap-2 qm-rounded-md qm-text-sm qm-font-medium qm-transition-colors hover:qm-bg-muted hover:qm-text-muted-foreground focus-visible:qm-outline-none focus-visible:qm-ring-1 focus-visible:qm-ring-ring disabled:qm-pointer-events-none disabled:qm-opacity-50 data-[state=on]:qm-border-primary/40 data-[state=on]:qm-bg-primary/10 data-[state=on]:qm-text-primary',
  {
    variants: {
      variant: {
        default: 'qm-bg-transparent',
        outline: 'qm-border qm-border-input qm-bg-transparent qm-shadow-sm hover:qm-bg-accent hover:qm-text-accent-foreground',
      },
      size: {
        default: 'qm-h-9 qm-min-w-9 qm-px-2',
        sm: 'qm-h-8 qm-min-w-8 qm-px-1.5',
        lg: 'qm-h-10 qm-min-w-10 qm-px-2.5',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export const Toggle = React.forwardRef<
  React.ElementRef<typeof TogglePrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof TogglePrimitive.Root> & VariantProps<typeof toggleVariants>
>(({ className, variant, size, ...props }, ref) => (
  <TogglePrimitive.Root ref={ref} className={cn(toggleVariants({ variant, size }), className)} {...props} />
));
Toggle.displayName = 'Toggle';

const ToggleGroupContext = React.createContext<VariantProps<typeof toggleVariants>>({});

export const ToggleGroup = React.forwardRef<
  React.ElementRef<typeof ToggleGroupPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof ToggleGroupPrimitive.Root> & VariantProps<typeof toggleVariants>
>(({ className, variant, size, children, ...props }, ref) => (
  <ToggleGroupPrimitive.Root ref={ref} className={cn('qm-flex qm-items-center qm-justify-center qm-gap-1', className)} {...props}>
    <ToggleGroupContext.Provider value={{ variant, size }}>{children}</ToggleGroupContext.Provider>
  </ToggleGroupPrimitive.Root>
));
ToggleGroup.displayName = 'ToggleGroup';

export const ToggleGroupItem = React.forwardRef<
  React.ElementRef<typeof ToggleGroupPrimitive.Item>,
  React.ComponentPropsWithoutRef<typeof ToggleGroupPrimitive.Item> & VariantProps<typeof toggleVariants>
>(({ className, variant, size, ...props }, ref) => {
  const group = React.useContext(ToggleGroupContext);
  return (
    <ToggleGroupPrimitive.Item
      ref={ref}
      className={cn(toggleVariants({ variant: group.variant ?? variant, size: group.size ?? size }), className)}
      {...props}
    />
  );
});
ToggleGroupItem.displayName = 'ToggleGroupItem';
