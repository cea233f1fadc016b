import type { KnownUser } from '@quillmere/data';
import { Button, Dialog, DialogContent, DialogTitle, Switch, Tabs, TabsContent, TabsList, TabsTrigger, cn } from '@quillmere/ui';
import { useId, useState, type ReactNode } from 'react';
import { IconOfAnnotation } from './annotationIcons';
import { afterUsersChanged, appliedFilter, filterTypes, SHEET_TYPES, toggleAll, toggleOne, withTypes } from './annotationFilter';

export interface AnnotationFilterSheetProps {
  open: boolean;
  onClose(): void;
  filter: string;
  authors: readonly string[];
  knownUsers: readonly KnownUser[];
  /** The filter as applied, with its authors. */
  onApply(filter: string, authors: string[]): void;
}

/** Whose annotations and which types the older sheet lists; nothing changes until Apply Changes. */
export function AnnotationFilterSheet({ open, onClose, ...rest }: AnnotationFilterSheetProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent aria-describedby={undefined} className="qm-flex qm-max-h-[85vh] qm-max-w-md qm-flex-col qm-gap-3">
        <DialogTitle>Annotation Filters</DialogTitle>
        {/* Mounted while open, so a filter sheet closed without applying starts again from what is saved. */}
        {open ? <FilterChoices {...rest} /> : null}
      </DialogContent>
    </Dialog>
  );
}

function FilterChoices({ filter: savedFilter, authors: savedAuthors, knownUsers, onApply }: Omit<AnnotationFilterSheetProps, 'open' | 'onClose'>) {
  const [filter, setFilter] = useState(savedFilter);
  const [authors, setAuthors] = useState<string[]>([...savedAuthors]);
  const [changed, setChanged] = useState(false);
  const userIds = knownUsers.map((user) => user.id);
  const types = filterTypes(filter);

  const changeAuthors = (next: string[]) => {
    setAuthors(next);
    setFilter(afterUsersChanged(filter));
    setChanged(true);
  };
  const changeTypes = (next: string[]) => {
    // Kept in the sheet's order, whatever order they were pressed in.
    setFilter(withTypes(filter, SHEET_TYPES.filter((type) => next.includes(type))));
    setChanged(true);
  };

  return (
    <>
      <Tabs defaultValue="users" className="qm-flex qm-min-h-0 qm-flex-1 qm-flex-col">
        <TabsList className="qm-grid qm-w-full qm-grid-cols-2">
          <TabsTrigger value="users">Users</TabsTrigger>
          <TabsTrigger value="types">Types</TabsTrigger>
        </TabsList>
        <TabsContent value="users" className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto">
          {knownUsers.length === 0 ? (
            <p className="qm-py-4 qm-text-center qm-text-sm qm-text-muted-foreground">There are no users available</p>
          ) : (
            <SwitchList>
              <SwitchRow label="Select All Users" strong checked={userIds.every((id) => authors.includes(id))} onToggle={() => changeAuthors(toggleAll(authors, userIds))} />
              {knownUsers.map((user) => (
                <SwitchRow
                  key={user.id}
                  label={`${user.firstName} ${user.lastName} (${user.email})`}
                  checked={authors.includes(user.id)}
                  onToggle={() => changeAuthors(toggleOne(authors, user.id))}
                />
              ))}
            </SwitchList>
          )}
        </TabsContent>
        <TabsContent value="types" className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto">
          <SwitchList>
            <SwitchRow
              label="Select All Annotations"
              strong
              checked={SHEET_TYPES.every((type) => types.includes(type))}
              onToggle={() => changeTypes(toggleAll(types, SHEET_TYPES))}
            />
            {SHEET_TYPES.map((type) => (
              <SwitchRow
                key={type}
                label={type}
                icon={<IconOfAnnotation type={type} className="qm-size-4 qm-text-muted-foreground" />}
                checked={types.includes(type)}
                onToggle={() => changeTypes(toggleOne(types, type))}
              />
            ))}
          </SwitchList>
        </TabsContent>
      </Tabs>
      {changed ? (
        <Button
          type="button"
          className="qm-w-full qm-duration-150 qm-animate-in qm-slide-in-from-bottom-2 qm-fade-in-0"
          onClick={() => onApply(appliedFilter(filter, authors, userIds), authors)}
        >
          Apply Changes
        </Button>
      ) : null}
    </>
  );
}

function SwitchList({ children }: { children: ReactNode }) {
  return <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-p-0">{children}</ul>;
}

function SwitchRow({ label, checked, onToggle, icon, strong }: { label: string; checked: boolean; onToggle(): void; icon?: ReactNode; strong?: boolean }) {
  const id = useId();
  return (
    <li className={cn('qm-flex qm-items-center qm-gap-3 qm-rounded-md qm-px-2 qm-py-2 hover:qm-bg-muted', strong && 'qm-border-b qm-font-medium')}>
      {icon}
      <label htmlFor={id} className="qm-min-w-0 qm-flex-1 qm-cursor-pointer qm-truncate qm-text-sm">
        {label}
      </label>
      <Switch id={id} checked={checked} onCheckedChange={onToggle} />
    </li>
  );
}
