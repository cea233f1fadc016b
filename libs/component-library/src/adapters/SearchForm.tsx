import * as React from 'react';
import { Button, Input, cn } from '@quillmere/ui';

export interface SearchFormProps {
  onSearch: (text: string) => void;
  button?: boolean;
  flush?: boolean;
  className?: string;
}

export function SearchForm({ onSearch, button = true, flush = true, className }: SearchFormProps) {
  const [text, setText] = React.useState('');
  return (
    <form
      role="search"
      className={cn('input-group qm-flex qm-items-center qm-gap-2', className)}
      onSubmit={(event) => {
        event.preventDefault();
        onSearch(text);
      }}
    >
      <Input
        type="search"
        className={cn('form-control qm-min-w-0 qm-flex-1', flush && 'form-control-flush qm-border-transparent qm-shadow-none')}
        placeholder="Search"
        aria-label="Search"
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {button && (
        <Button type="submit" className="btn btn-primary">
          Search
        </Button>
      )}
    </form>
  );
}
