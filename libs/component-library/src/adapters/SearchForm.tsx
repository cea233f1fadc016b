import * as React from 'react';
import { cn } from '@quillmere/ui';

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
      className={cn('input-group', className)}
      onSubmit={(event) => {
        event.preventDefault();
        onSearch(text);
      }}
    >
      <input
        type="search"
        className={cn('form-control', flush && 'form-control-flush')}
        placeholder="Search"
        aria-label="Search"
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      {button && (
        <button type="submit" className="btn btn-primary">
          Search
        </button>
      )}
    </form>
  );
}
