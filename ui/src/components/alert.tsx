import * as React from 'react';
import { cn, cva, type VariantProps } from '../lib/cn.ts';
import { styled } from './card.tsx';

const alertVariants = cva(
  'qm-relative qm-w-full qm-rounded-lg qm-border qm-px-4 qm-py-3 qm-text-sm [&>svg]:qm-absolute [&>svg]:qm-left-4 [&>svg]:qm-top-4 [&>svg~*]:qm-pl-7',
  {
    variants: {
      variant: {
        default: 'qm-bg-background qm-text-foreground',
        destructive: 'qm-border-destructive/50 qm-text-destructive [&>svg]:qm-text-destructive',
      },
    },
    defaultVariants: { variant: 'default' },
  },
);

export const Alert = React.forwardRef<
  HTMLDivElement,
  React.HTMLAttributes<HTMLDivElement> & VariantProps<typeof alertVariants>
>(({ className, variant, ...props }, ref) => (
  <div ref={ref} role="alert" className={cn(alertVariants({ variant }), className)} {...props} />
));
Alert.displayName = 'Alert';

export const AlertTitle = styled('h5', 'qm-mb-1 qm-font-medium qm-leading-none qm-tracking-tight', 'AlertTitle');
export const AlertDescription = styled('div', 'qm-text-sm [&_p]:qm-leading-relaxed', 'AlertDescription');
