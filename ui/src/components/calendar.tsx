import * as React from 'react';
import { DayPicker } from 'react-day-picker';
import { cn } from '../lib/cn.ts';
import { buttonVariants } from './button.tsx';

export type CalendarProps = React.ComponentProps<typeof DayPicker>;

/** A date picker over react-day-picker, styled with the kit's classes. */
export function Calendar({ className, classNames, showOutsideDays = true, ...props }: CalendarProps) {
  return (
    <DayPicker
      showOutsideDays={showOutsideDays}
      className={cn('qm-p-3', className)}
      classNames={{
        months: 'qm-flex qm-flex-col sm:qm-flex-row qm-gap-4',
        month: 'qm-space-y-4',
        month_caption: 'qm-flex qm-justify-center qm-pt-1 qm-relative qm-items-center qm-text-sm qm-font-medium',
        nav: 'qm-flex qm-items-center qm-justify-between qm-absolute qm-inset-x-3 qm-top-3',
        button_previous: cn(buttonVariants({ variant: 'outline' }), 'qm-h-7 qm-w-7 qm-p-0'),
        button_next: cn(buttonVariants({ variant: 'outline' }), 'qm-h-7 qm-w-7 qm-p-0'),
        weekdays: 'qm-flex',
        weekday: 'qm-text-muted-foreground qm-w-8 qm-font-normal qm-text-[0.8rem]',
        week: 'qm-flex qm-w-full qm-mt-2',
        day: 'qm-h-8 qm-w-8 qm-p-0 qm-text-center qm-text-sm',
        day_button: cn(buttonVariants({ variant: 'ghost' }), 'qm-h-8 qm-w-8 qm-p-0 qm-font-normal'),
        selected: 'qm-bg-primary qm-text-primary-foreground qm-rounded-md',
        today: 'qm-bg-accent qm-text-accent-foreground qm-rounded-md',
        outside: 'qm-text-muted-foreground qm-opacity-50',
        disabled: 'qm-text-muted-foreground qm-opacity-50',
        hidden: 'qm-invisible',
        ...classNames,
      }}
      {...props}
    />
  );
}
