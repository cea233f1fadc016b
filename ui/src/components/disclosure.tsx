import * as React from 'react';
import * as AccordionPrimitive from '@radix-ui/react-accordion';
import * as CollapsiblePrimitive from '@radix-ui/react-collapsible';
import * as TabsPrimitive from '@radix-ui/react-tabs';
import { ChevronDown } from 'lucide-react';
import { cn } from '../lib/cn.ts';

export const Accordion = AccordionPrimitive.Root;

export const AccordionItem = React.forwardRef<
  React.ElementRef<typeof AccordionPrimitive.Item>,
  React.ComponentPropsWithoutRef<typeof AccordionPrimitive.Item>
>(({ className, ...props }, ref) => <AccordionPrimitive.Item ref={ref} className={cn('qm-border-b', className)} {...props} />);
AccordionItem.displayName = 'AccordionItem';

export const AccordionTrigger = React.forwardRef<
  React.ElementRef<typeof AccordionPrimitive.Trigger>,
  React.ComponentPropsWithoutRef<typeof AccordionPrimitive.Trigger>
>(({ className, children, ...props }, ref) => (
  <AccordionPrimitive.Header className="qm-flex">
    <AccordionPrimitive.Trigger
      ref={ref}
      className={cn(
        'qm-flex qm-flex-1 qm-items-center qm-justify-between qm-py-4 qm-text-sm qm-font-medium qm-transition-all hover:qm-underline [&[data-state=open]>svg]:qm-rotate-180',
        className,
      )}
      {...props}
    >
      {children}
      <ChevronDown className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground qm-transition-transform qm-duration-200" />
    </AccordionPrimitive.Trigger>
  </AccordionPrimitive.Header>
));
AccordionTrigger.displayName = 'AccordionTrigger';

export const AccordionContent = React.forwardRef<
  React.ElementRef<typeof AccordionPrimitive.Content>,
  React.ComponentPropsWithoutRef<typeof AccordionPrimitive.Content>
>(({ className, children, ...props }, ref) => (
  <AccordionPrimitive.Content
    ref={ref}
    className="qm-overflow-hidden qm-text-sm data-[state=closed]:qm-animate-accordion-up data-[state=open]:qm-animate-accordion-down"
    {...props}
  >
    <div className={cn('qm-pb-4 qm-pt-0', className)}>{children}</div>
  </AccordionPrimitive.Content>
));
AccordionContent.displayName = 'AccordionContent';

export const Collapsible = CollapsiblePrimitive.Root;
export const CollapsibleTrigger = CollapsiblePrimitive.Trigger;
export const CollapsibleContent = CollapsiblePrimitive.Content;

export const Tabs = TabsPrimitive.Root;

export const TabsList = React.forwardRef<
  React.ElementRef<typeof TabsPrimitive.List>,
  React.ComponentPropsWithoutRef<typeof TabsPrimitive.List>
>(({ className, ...props }, ref) => (
  <TabsPrimitive.List
    ref={ref}
    className={cn('qm-inline-flex qm-h-9 qm-items-center qm-justify-center qm-rounded-lg qm-bg-muted qm-p-1 qm-text-muted-foreground', className)}
    {...props}
  />
));
TabsList.displayName = 'TabsList';

export const TabsTrigger = React.forwardRef<
  React.ElementRef<typeof TabsPrimitive.Trigger>,
  React.ComponentPropsWithoutRef<typeof TabsPrimitive.Trigger>
>(({ className, ...props }, ref) => (
  <TabsPrimitive.Trigger
    ref={ref}
    className={cn(
      'qm-inline-flex qm-items-center qm-justify-center qm-whitespace-nowrap qm-rounded-md qm-px-3 qm-py-1 qm-text-sm qm-font-medium qm-transition-all focus-visible:qm-outline-none focus-visible:qm-ring-1 focus-visible:qm-ring-ring disabled:qm-pointer-events-none disabled:qm-opacity-50 data-[state=active]:qm-bg-background data-[state=active]:qm-text-foreground data-[state=active]:qm-shadow',
      className,
    )}
    {...props}
  />
));
TabsTrigger.displayName = 'TabsTrigger';

export const TabsContent = React.forwardRef<
  React.ElementRef<typeof TabsPrimitive.Content>,
  React.ComponentPropsWithoutRef<typeof TabsPrimitive.Content>
>(({ className, ...props }, ref) => (
  <TabsPrimitive.Content ref={ref} className={cn('qm-mt-2 focus-visible:qm-outline-none', className)} {...props} />
));
TabsContent.displayName = 'TabsContent';
