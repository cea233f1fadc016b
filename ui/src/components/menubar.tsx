import * as React from 'react';
import * as MenubarPrimitive from '@radix-ui/react-menubar';
import { cn } from '../lib/cn.ts';
import { styleMenuParts } from './menu-parts.tsx';

const parts = styleMenuParts(MenubarPrimitive, 'Menubar');

export const Menubar = React.forwardRef<
  React.ElementRef<typeof MenubarPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof MenubarPrimitive.Root>
>(({ className, ...props }, ref) => (
  <MenubarPrimitive.Root
    ref={ref}
    className={cn('qm-flex qm-h-9 qm-items-center qm-space-x-1 qm-rounded-md qm-border qm-bg-background qm-p-1 qm-shadow-sm', className)}
    {...props}
  />
));
Menubar.displayName = 'Menubar';

export const MenubarTrigger = React.forwardRef<
  React.ElementRef<typeof MenubarPrimitive.Trigger>,
  React.ComponentPropsWithoutRef<typeof MenubarPrimitive.Trigger>
>(({ className, ...props }, ref) => (
  <MenubarPrimitive.Trigger
    ref={ref}
    className={cn(
      'qm-flex qm-cursor-default qm-select-none qm-items-center qm-rounded-sm qm-px-3 qm-py-1 qm-text-sm qm-font-medium qm-outline-none focus:qm-bg-accent data-[state=open]:qm-bg-accent',
      className,
    )}
    {...props}
  />
));
MenubarTrigger.displayName = 'MenubarTrigger';

export const MenubarMenu = MenubarPrimitive.Menu;
export const MenubarGroup = MenubarPrimitive.Group;
export const MenubarPortal = MenubarPrimitive.Portal;
export const MenubarSub = MenubarPrimitive.Sub;
export const MenubarRadioGroup = MenubarPrimitive.RadioGroup;
export const MenubarContent = parts.Content;
export const MenubarSubContent = parts.SubContent;
export const MenubarSubTrigger = parts.SubTrigger;
export const MenubarItem = parts.Item;
export const MenubarCheckboxItem = parts.CheckboxItem;
export const MenubarRadioItem = parts.RadioItem;
export const MenubarLabel = parts.Label;
export const MenubarSeparator = parts.Separator;
export const MenubarShortcut = parts.Shortcut;
