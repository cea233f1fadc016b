import * as React from 'react';
import { cn, cva, type VariantProps } from '../lib/cn.ts';

export const badgeVariants = cva(
  'qm-inline-flex qm-items-center qm-rounded-md qm-border qm-px-2.5 qm-py-0.5 qm-text-xs qm-font-semibold qm-transition-colors',
  {
    variants: {
      variant: {
        default: 'qm-border-transparent qm-bg-primary qm-text-primary-foreground qm-shadow',
        secondary: 'qm-border-transparent qm-bg-secondary qm-text-secondary-foreground',
        destructive: 'qm-border-transparent qm-bg-destructive qm-text-destructive-foreground qm-shadow',
        outline: 'qm-text-foreground',
      },
    },
    defaultVariants: { variant: 'default' },
  },
);

export interface BadgeProps extends React.HTMLAttributes<HTMLDivElement>, VariantProps<typeof badgeVariants> {}

export function Badge({ className, variant, ...props }: BadgeProps) {
  return <div className={cn(badgeVariants({ variant }), className)} {...props} />;
}
