export { cn, cx, twMerge, cva, CLASS_PREFIX, type VariantProps } from './lib/cn.ts';
export { getPopupContainer, KIT_SCOPE_CLASSES } from './lib/portal.ts';
export { uiPreset } from './theme/preset.ts';

export { Button, ButtonGroup, buttonVariants, type ButtonProps } from './components/button.tsx';
export { Badge, badgeVariants, type BadgeProps } from './components/badge.tsx';
export { Toggle, ToggleGroup, ToggleGroupItem, toggleVariants } from './components/toggle.tsx';

export {
  Form,
  FormField,
  FormItem,
  FormLabel,
  FormControl,
  FormDescription,
  FormMessage,
  useFormField,
} from './components/form.tsx';
export { Input, InputGroup, InputGroupPrepend, InputGroupAppend, Textarea, Label } from './components/input.tsx';
export { Checkbox, RadioGroup, RadioGroupItem, Switch, Slider } from './components/choice.tsx';
export {
  Select,
  SelectTrigger,
  SelectValue,
  SelectContent,
  SelectItem,
  SelectGroup,
  SelectLabel,
  SelectSeparator,
  SelectScrollUpButton,
  SelectScrollDownButton,
} from './components/select.tsx';
export { Calendar, type CalendarProps } from './components/calendar.tsx';

export {
  Dialog,
  DialogTrigger,
  DialogPortal,
  DialogOverlay,
  DialogContent,
  DialogHeader,
  DialogFooter,
  DialogTitle,
  DialogDescription,
  DialogClose,
} from './components/dialog.tsx';
export {
  AlertDialog,
  AlertDialogTrigger,
  AlertDialogPortal,
  AlertDialogOverlay,
  AlertDialogContent,
  AlertDialogHeader,
  AlertDialogFooter,
  AlertDialogTitle,
  AlertDialogDescription,
  AlertDialogAction,
  AlertDialogCancel,
} from './components/alert-dialog.tsx';
export {
  Sheet,
  SheetTrigger,
  SheetClose,
  SheetPortal,
  SheetOverlay,
  SheetContent,
  SheetHeader,
  SheetFooter,
  SheetTitle,
  SheetDescription,
  sheetVariants,
} from './components/sheet.tsx';
export {
  Popover,
  PopoverTrigger,
  PopoverAnchor,
  PopoverContent,
  Tooltip,
  TooltipProvider,
  TooltipTrigger,
  TooltipContent,
} from './components/popover.tsx';
export {
  DropdownMenu,
  DropdownMenuTrigger,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuCheckboxItem,
  DropdownMenuRadioItem,
  DropdownMenuRadioGroup,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuShortcut,
  DropdownMenuGroup,
  DropdownMenuPortal,
  DropdownMenuSub,
  DropdownMenuSubTrigger,
  DropdownMenuSubContent,
} from './components/dropdown-menu.tsx';
export {
  Menubar,
  MenubarMenu,
  MenubarTrigger,
  MenubarContent,
  MenubarItem,
  MenubarCheckboxItem,
  MenubarRadioItem,
  MenubarRadioGroup,
  MenubarLabel,
  MenubarSeparator,
  MenubarShortcut,
  MenubarGroup,
  MenubarPortal,
  MenubarSub,
  MenubarSubTrigger,
  MenubarSubContent,
} from './components/menubar.tsx';

export { Card, CardHeader, CardTitle, CardDescription, CardContent, CardFooter } from './components/card.tsx';
export { Alert, AlertTitle, AlertDescription } from './components/alert.tsx';
export {
  Accordion,
  AccordionItem,
  AccordionTrigger,
  AccordionContent,
  Collapsible,
  CollapsibleTrigger,
  CollapsibleContent,
  Tabs,
  TabsList,
  TabsTrigger,
  TabsContent,
} from './components/disclosure.tsx';
export { Separator, ScrollArea, ScrollBar, AspectRatio, Progress } from './components/layout.tsx';
export {
  Carousel,
  CarouselContent,
  CarouselItem,
  CarouselPrevious,
  CarouselNext,
  type CarouselApi,
} from './components/carousel.tsx';
export {
  Table,
  TableHeader,
  TableBody,
  TableFooter,
  TableRow,
  TableHead,
  TableCell,
  TableCaption,
} from './components/table.tsx';
export {
  Pagination,
  PaginationContent,
  PaginationItem,
  PaginationLink,
  PaginationPrevious,
  PaginationNext,
  PaginationEllipsis,
} from './components/pagination.tsx';
export {
  H1,
  H2,
  H3,
  H4,
  P,
  Lead,
  Large,
  Small,
  Subtle,
  Text,
  BlockQuote,
  Code,
  InlineCode,
  UL,
  LI,
} from './components/typography.tsx';
export { Toaster, toast } from './components/toaster.tsx';

export { DataTable, FILTER_DEBOUNCE_MS, type DataTableProps } from './data-table/DataTable.tsx';
export { pageWindow, clientPageCount, MAX_PAGE_BUTTONS } from './data-table/pageWindow.ts';
export type { ColumnDef, SortingState, ColumnFiltersState, Row } from '@tanstack/react-table';
