import * as DropdownMenuPrimitive from '@radix-ui/react-dropdown-menu';
import { styleMenuParts } from './menu-parts.tsx';

const parts = styleMenuParts(DropdownMenuPrimitive, 'DropdownMenu');

export const DropdownMenu = DropdownMenuPrimitive.Root;
export const DropdownMenuTrigger = DropdownMenuPrimitive.Trigger;
export const DropdownMenuGroup = DropdownMenuPrimitive.Group;
export const DropdownMenuPortal = DropdownMenuPrimitive.Portal;
export const DropdownMenuSub = DropdownMenuPrimitive.Sub;
export const DropdownMenuRadioGroup = DropdownMenuPrimitive.RadioGroup;
export const DropdownMenuContent = parts.Content;
export const DropdownMenuSubContent = parts.SubContent;
export const DropdownMenuSubTrigger = parts.SubTrigger;
export const DropdownMenuItem = parts.Item;
export const DropdownMenuCheckboxItem = parts.CheckboxItem;
export const DropdownMenuRadioItem = parts.RadioItem;
export const DropdownMenuLabel = parts.Label;
export const DropdownMenuSeparator = parts.Separator;
export const DropdownMenuShortcut = parts.Shortcut;
