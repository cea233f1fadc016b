import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { ColumnDef } from '@tanstack/react-table';
import { DataTable } from './DataTable.tsx';

interface Person {
  id: number;
  name: string;
  city: string;
  children?: Person[];
}

const people: Person[] = Array.from({ length: 25 }, (_, i) => ({ id: i + 1, name: `Person ${String(i + 1).padStart(2, '0')}`, city: i % 2 ? 'Oslo' : 'Lima' }));

const columns: ColumnDef<Person>[] = [
  { accessorKey: 'name', header: 'Name', enableColumnFilter: true },
  { accessorKey: 'city', header: 'City', enableColumnFilter: true, meta: { disableFilterDebounce: true } },
];

const bodyRows = () => screen.getAllByRole('row').slice(1);
const pageButtons = () =>
  screen.getAllByRole('button').filter((button) => /^\d+$/.test(button.textContent ?? ''));

afterEach(() => {
  vi.useRealTimers();
});

describe('DataTable paging', () => {
  it('splits 25 client rows at 10 a page into 3 pages', () => {
    render(<DataTable columns={columns} data={people} pageIndex={0} />);
    expect(pageButtons().map((b) => b.textContent)).toEqual(['1', '2', '3']);
    expect(bodyRows()).toHaveLength(10);
    fireEvent.click(screen.getByRole('button', { name: 'Go to last page' }));
    expect(bodyRows()).toHaveLength(5);
    expect(screen.getByText('Person 25')).toBeInTheDocument();
  });

  it('shows no paging controls without a page index', () => {
    render(<DataTable columns={columns} data={people} />);
    expect(screen.queryByRole('button', { name: 'Go to next page' })).toBeNull();
    expect(bodyRows()).toHaveLength(10);
  });

  it('leaves server paging to the caller and shows at most nine page buttons', () => {
    const onPaginationChange = vi.fn();
    const { rerender } = render(
      <DataTable columns={columns} data={people.slice(0, 10)} pageIndex={10} pageCount={40} onPaginationChange={onPaginationChange} />,
    );
    expect(pageButtons().map((b) => b.textContent)).toEqual(['7', '8', '9', '10', '11', '12', '13', '14', '15']);
    expect(screen.getByRole('button', { current: 'page' })).toHaveTextContent('11');
    // The server sent one page; the table shows it as it is rather than slicing it again.
    expect(bodyRows()).toHaveLength(10);

    fireEvent.click(screen.getByRole('button', { name: 'Go to next page' }));
    expect(onPaginationChange).toHaveBeenLastCalledWith(11, 10);
    fireEvent.click(screen.getByRole('button', { name: 'Go to last page' }));
    expect(onPaginationChange).toHaveBeenLastCalledWith(39, 10);

    rerender(
      <DataTable columns={columns} data={people.slice(0, 10)} pageIndex={39} pageCount={40} onPaginationChange={onPaginationChange} />,
    );
    expect(screen.getByRole('button', { name: 'Go to next page' })).toBeDisabled();
    expect(pageButtons()).toHaveLength(9);
  });

  it('goes back to the first page when the rows per page change', () => {
    const onPaginationChange = vi.fn();
    render(<DataTable columns={columns} data={people} pageIndex={2} pageCount={3} onPaginationChange={onPaginationChange} />);
    fireEvent.change(screen.getByLabelText('Rows'), { target: { value: '20' } });
    expect(onPaginationChange).toHaveBeenLastCalledWith(0, 20);
  });
});

describe('DataTable sorting', () => {
  it('sorts client rows on header clicks and shows the direction', () => {
    render(<DataTable columns={columns} data={people.slice(0, 3)} />);
    const header = screen.getByRole('button', { name: 'Name' });
    fireEvent.click(header);
    expect(screen.getByRole('columnheader', { name: /Name/ })).toHaveAttribute('aria-sort', 'ascending');
    fireEvent.click(header);
    expect(screen.getByRole('columnheader', { name: /Name/ })).toHaveAttribute('aria-sort', 'descending');
    expect(within(bodyRows()[0]).getByText('Person 03')).toBeInTheDocument();
  });

  it('hands sorting to the caller without reordering the rows itself', () => {
    const onSortingChange = vi.fn();
    render(<DataTable columns={columns} data={people.slice(0, 3)} onSortingChange={onSortingChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'City' }));
    expect(onSortingChange).toHaveBeenLastCalledWith([{ id: 'city', desc: false }]);
    expect(within(bodyRows()[0]).getByText('Person 01')).toBeInTheDocument();
    expect(within(bodyRows()[1]).getByText('Person 02')).toBeInTheDocument();
  });
});

describe('DataTable filtering', () => {
  it('reports typing once, 600 ms after the last letter', () => {
    vi.useFakeTimers();
    const onFilterChange = vi.fn();
    render(<DataTable columns={columns} data={people} onFilterChange={onFilterChange} />);
    const field = screen.getByPlaceholderText('Filter Name');
    for (const text of ['P', 'Pe', 'Per']) {
      fireEvent.change(field, { target: { value: text } });
      act(() => void vi.advanceTimersByTime(200));
    }
    expect(onFilterChange).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(399));
    expect(onFilterChange).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onFilterChange).toHaveBeenCalledTimes(1);
    expect(onFilterChange).toHaveBeenCalledWith([{ id: 'name', value: 'Per' }]);
  });

  it('reports at once for a column that turns the quiet period off', () => {
    vi.useFakeTimers();
    const onFilterChange = vi.fn();
    render(<DataTable columns={columns} data={people} onFilterChange={onFilterChange} />);
    fireEvent.change(screen.getByPlaceholderText('Filter City'), { target: { value: 'Oslo' } });
    expect(onFilterChange).toHaveBeenCalledWith([{ id: 'city', value: 'Oslo' }]);
  });

  it('filters client rows and offers no filter on columns that do not ask for one', () => {
    render(
      <DataTable
        columns={[...columns, { accessorKey: 'id', header: 'Id' }]}
        data={people}
      />,
    );
    expect(screen.queryByPlaceholderText('Filter Id')).toBeNull();
    fireEvent.change(screen.getByPlaceholderText('Filter Name'), { target: { value: 'Person 2' } });
    expect(bodyRows()).toHaveLength(6);
    fireEvent.change(screen.getByPlaceholderText('Filter Name'), { target: { value: 'nobody' } });
    expect(screen.getByRole('cell', { name: 'No results.' })).toHaveAttribute('colspan', '3');
  });
});

describe('DataTable expanding', () => {
  const expandable: ColumnDef<Person>[] = [
    {
      id: 'expander',
      header: '',
      cell: ({ row }) =>
        row.getCanExpand() ? <button onClick={row.getToggleExpandedHandler()}>Expand {row.original.name}</button> : null,
    },
    { accessorKey: 'name', header: 'Name' },
  ];

  it('renders a sub-component in a full-width row', () => {
    render(
      <DataTable columns={expandable} data={people.slice(0, 2)} renderSubComponent={({ row }) => <p>Details of {row.original.name}</p>} />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Expand Person 01' }));
    expect(screen.getByText('Details of Person 01').closest('td')).toHaveAttribute('colspan', '2');
    expect(screen.queryByText('Details of Person 02')).toBeNull();
  });

  it('expands into sub-rows', () => {
    const data = [{ id: 1, name: 'Parent', city: 'Lima', children: [{ id: 2, name: 'Child', city: 'Lima' }] }];
    render(<DataTable columns={expandable} data={data} onGetSubRows={(row) => row.children} />);
    expect(screen.queryByText('Child')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Expand Parent' }));
    expect(screen.getByText('Child')).toBeInTheDocument();
  });
});
