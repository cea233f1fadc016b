import * as React from 'react';
import * as CheckboxPrimitive from '@radix-ui/react-checkbox';
import * as RadioGroupPrimitive from '@radix-ui/react-radio-group';
import * as SwitchPrimitive from '@radix-ui/react-switch';
import * as SliderPrimitive from '@radix-ui/react-slider';
import { Check, Circle } from 'lucide-react';
import { cn } from '../lib/cn.ts';

const focusRing = 'focus-visible:qm-outline-none focus-visible:qm-ring-1 focus-visible:qm-ring-ring disabled:qm-cursor-not-allowed disabled:qm-opacity-50';

export const Checkbox = React.forwardRef<
  React.ElementRef<typeof CheckboxPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof CheckboxPrimitive.Root>
>(({ className, ...props }, ref) => (
  <CheckboxPrimitive.Root
    ref={ref}
    className={cn(
      'qm-peer qm-h-4 qm-w-4 qm-shrink-0 qm-rounded-sm qm-border qm-border-primary qm-shadow data-[state=checked]:qm-bg-primary data-[state=checked]:qm-text-primary-foreground',
      focusRing,
      className,
    )}
    {...props}
  >
    <CheckboxPrimitive.Indicator className="qm-flex qm-items-center qm-justify-center qm-text-current">
      <Check className="qm-h-4 qm-w-4" />
    </CheckboxPrimitive.Indicator>
  </CheckboxPrimitive.Root>
));
Checkbox.displayName = 'Checkbox';

export const RadioGroup = React.forwardRef<
  React.ElementRef<typeof RadioGroupPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof RadioGroupPrimitive.Root>
>(({ className, ...props }, ref) => (
  <RadioGroupPrimitive.Root ref={ref} className={cn('qm-grid qm-gap-2', className)} {...props} />
));
RadioGroup.displayName = 'RadioGroup';

export const RadioGroupItem = React.forwardRef<
  React.ElementRef<typeof RadioGroupPrimitive.Item>,
  React.ComponentPropsWithoutRef<typeof RadioGroupPrimitive.Item>
>(({ className, ...props }, ref) => (
  <RadioGroupPrimitive.Item
    ref={ref}
    className={cn('qm-aspect-square qm-h-4 qm-w-4 qm-rounded-full qm-border qm-border-primary qm-text-primary qm-shadow', focusRing, className)}
    {...props}
  >
    <RadioGroupPrimitive.Indicator className="qm-flex qm-items-center qm-justify-center">
      <Circle className="qm-h-3.5 qm-w-3.5 qm-fill-primary" />
    </RadioGroupPrimitive.Indicator>
  </RadioGroupPrimitive.Item>
));
RadioGroupItem.displayName = 'RadioGroupItem';

export const Switch = React.forwardRef<
  React.ElementRef<typeof SwitchPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof SwitchPrimitive.Root>
>(({ className, ...props }, ref) => (
  <SwitchPrimitive.Root
    ref={ref}
    className={cn(
      'qm-peer qm-inline-flex qm-h-5 qm-w-9 qm-shrink-0 qm-cursor-pointer qm-items-center qm-rounded-full qm-border-2 qm-border-transparent qm-shadow-sm qm-transition-colors data-[state=checked]:qm-bg-primary data-[state=unchecked]:qm-bg-input',
      focusRing,
      className,
    )}
    {...props}
  >
    <SwitchPrimitive.Thumb className="qm-pointer-events-none qm-block qm-h-4 qm-w-4 qm-rounded-full qm-bg-background qm-shadow-lg qm-ring-0 qm-transition-transform data-[state=checked]:qm-translate-x-4 data-[state=unchecked]:qm-translate-x-0" />
  </SwitchPrimitive.Root>
));
Switch.displayName = 'Switch';

export const Slider = React.forwardRef<
  React.ElementRef<typeof SliderPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof SliderPrimitive.Root>
>(({ className, ...props }, ref) => (
  <SliderPrimitive.Root
    ref={ref}
    className={cn('qm-relative qm-flex qm-w-full qm-touch-none qm-select-none qm-items-center', className)}
    {...props}
  >
    <SliderPrimitive.Track className="qm-relative qm-h-1.5 qm-w-full qm-grow qm-overflow-hidden qm-rounded-full qm-bg-primary/20">
      <SliderPrimitive.Range className="qm-absolute qm-h-full qm-bg-primary" />
    </SliderPrimitive.Track>
    {(props.value ?? props.defaultValue ?? [0]).map((_, index) => (
      <SliderPrimitive.Thumb
        key={index}
        className={cn('qm-block qm-h-4 qm-w-4 qm-rounded-full qm-border qm-border-primary/50 qm-bg-background qm-shadow', focusRing)}
      />
    ))}
  </SliderPrimitive.Root>
));
Slider.displayName = 'Slider';
