import * as React from 'react';
import { Check, ChevronRight, Circle } from 'lucide-react';
import { cn } from '../lib/cn.ts';
import { getPopupContainer } from '../lib/portal.ts';

/* eslint-disable @typescript-eslint/no-explicit-any -- the two menu primitives' parts differ in their prop types; these wrappers only pass props through */
type AnyPart = React.ForwardRefExoticComponent<any>;

/** The parts that the dropdown menu and the menu bar primitives have in common. */
export interface MenuPrimitive {
  Portal: React.ComponentType<any>;
  Content: AnyPart;
  Item: AnyPart;
  CheckboxItem: AnyPart;
  RadioItem: AnyPart;
  ItemIndicator: AnyPart;
  Label: AnyPart;
  Separator: AnyPart;
  SubTrigger: AnyPart;
  SubContent: AnyPart;
}

const contentClasses =
  'qm-z-50 qm-min-w-[8rem] qm-overflow-hidden qm-rounded-md qm-border qm-bg-popover qm-p-1 qm-text-popover-foreground qm-shadow-md';
const itemClasses =
  'qm-relative qm-flex qm-cursor-default qm-select-none qm-items-center qm-gap-2 qm-rounded-sm qm-px-2 qm-py-1.5 qm-text-sm qm-outline-none focus:qm-bg-accent focus:qm-text-accent-foreground data-[disabled]:qm-pointer-events-none data-[disabled]:qm-opacity-50';
const indicatorSlot = 'qm-absolute qm-left-2 qm-flex qm-h-3.5 qm-w-3.5 qm-items-center qm-justify-center';

type InsetProps = { inset?: boolean; className?: string; children?: React.ReactNode } & Record<string, any>;

function named<T extends { displayName?: string }>(component: T, name: string): T {
  component.displayName = name;
  return component;
}

/**
 * Builds the styled parts once for both menu primitives, so that a dropdown menu and a menu bar
 * look and behave alike.
 */
export function styleMenuParts(P: MenuPrimitive, prefix: string) {
  const Content = named(
    React.forwardRef<HTMLDivElement, any>(({ className, sideOffset = 4, ...props }, ref) => (
      <P.Portal container={getPopupContainer()}>
        <P.Content ref={ref} sideOffset={sideOffset} className={cn(contentClasses, className)} {...props} />
      </P.Portal>
    )),
    `${prefix}Content`,
  );
  const SubContent = named(
    React.forwardRef<HTMLDivElement, any>(({ className, ...props }, ref) => (
      <P.Portal container={getPopupContainer()}>
        <P.SubContent ref={ref} className={cn(contentClasses, 'qm-shadow-lg', className)} {...props} />
      </P.Portal>
    )),
    `${prefix}SubContent`,
  );
  const Item = named(
    React.forwardRef<HTMLDivElement, InsetProps>(({ className, inset, ...props }, ref) => (
      <P.Item ref={ref} className={cn(itemClasses, inset && 'qm-pl-8', className)} {...props} />
    )),
    `${prefix}Item`,
  );
  const CheckboxItem = named(
    React.forwardRef<HTMLDivElement, any>(({ className, children, ...props }, ref) => (
      <P.CheckboxItem ref={ref} className={cn(itemClasses, 'qm-pl-8 qm-pr-2', className)} {...props}>
        <span className={indicatorSlot}>
          <P.ItemIndicator>
            <Check className="qm-h-4 qm-w-4" />
          </P.ItemIndicator>
        </span>
        {children}
      </P.CheckboxItem>
    )),
    `${prefix}CheckboxItem`,
  );
  const RadioItem = named(
    React.forwardRef<HTMLDivElement, any>(({ className, children, ...props }, ref) => (
      <P.RadioItem ref={ref} className={cn(itemClasses, 'qm-pl-8 qm-pr-2', className)} {...props}>
        <span className={indicatorSlot}>
          <P.ItemIndicator>
            <Circle className="qm-h-2 qm-w-2 qm-fill-current" />
          </P.ItemIndicator>
        </span>
        {children}
      </P.RadioItem>
    )),
    `${prefix}RadioItem`,
  );
  const Label = named(
    React.forwardRef<HTMLDivElement, InsetProps>(({ className, inset, ...props }, ref) => (
      <P.Label ref={ref} className={cn('qm-px-2 qm-py-1.5 qm-text-sm qm-font-semibold', inset && 'qm-pl-8', className)} {...props} />
    )),
    `${prefix}Label`,
  );
  const Separator = named(
    React.forwardRef<HTMLDivElement, any>(({ className, ...props }, ref) => (
      <P.Separator ref={ref} className={cn('-qm-mx-1 qm-my-1 qm-h-px qm-bg-muted', className)} {...props} />
    )),
    `${prefix}Separator`,
  );
  const SubTrigger = named(
    React.forwardRef<HTMLDivElement, InsetProps>(({ className, inset, children, ...props }, ref) => (
      <P.SubTrigger
        ref={ref}
        className={cn(itemClasses, 'data-[state=open]:qm-bg-accent', inset && 'qm-pl-8', className)}
        {...props}
      >
        {children}
        <ChevronRight className="qm-ml-auto qm-h-4 qm-w-4" />
      </P.SubTrigger>
    )),
    `${prefix}SubTrigger`,
  );
  const Shortcut = ({ className, ...props }: React.HTMLAttributes<HTMLSpanElement>) => (
    <span className={cn('qm-ml-auto qm-text-xs qm-tracking-widest qm-opacity-60', className)} {...props} />
  );
  Shortcut.displayName = `${prefix}Shortcut`;
  return { Content, SubContent, Item, CheckboxItem, RadioItem, Label, Separator, SubTrigger, Shortcut };
}
