import { createPortal } from 'react-dom';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { $getNodeTriplet, $isTableCellNode, type TableCellNode } from '@lexical/table';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
} from '@quillmere/ui';
import { $getNodeByKey, mergeRegister, type LexicalEditor, type NodeKey } from 'lexical';
import { AlignVerticalJustifyCenter, AlignVerticalJustifyEnd, AlignVerticalJustifyStart, ChevronDown } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { CELL_COLORS } from '../theme';
import './tableView.css';
import {
  $deleteColumn,
  $deleteRow,
  $deleteTable,
  $insertColumns,
  $insertRows,
  $mergeSelectedCells,
  $readCellMenuState,
  $resetColumnWidths,
  $selectedCells,
  $setCellBackground,
  $setCellVerticalAlign,
  $toggleColumnHeader,
  $toggleFirstColumnFreeze,
  $toggleFirstRowFreeze,
  $toggleRowHeader,
  $unmergeSelectedCell,
  insertLabel,
  type CellMenuState,
} from './tableActions';

interface Placement {
  cellKey: NodeKey;
  top: number;
  left: number;
}

/** Where the menu button of the cell holding the selection goes, inside `anchor`. */
function placeButton(editor: LexicalEditor, anchor: HTMLElement): Placement | null {
  return editor.getEditorState().read(
    () => {
      const cells = $selectedCells();
      const cell = cells[cells.length - 1];
      if (!cell) return null;
      const element = editor.getElementByKey(cell.getKey());
      if (!element) return null;
      const box = element.getBoundingClientRect();
      const frame = anchor.getBoundingClientRect();
      return { cellKey: cell.getKey(), top: box.top - frame.top + 4, left: box.right - frame.left - 26 };
    },
    { editor },
  );
}

function withCell(editor: LexicalEditor, key: NodeKey, action: (cell: TableCellNode) => void) {
  editor.update(() => {
    const cell = $getNodeByKey(key);
    if (!$isTableCellNode(cell)) throw new Error('TableActionMenu: Expected to find a table cell');
    action(cell);
  });
}

const VERTICAL_ALIGNMENTS = [
  { value: 'top', label: ' Top Align', icon: AlignVerticalJustifyStart },
  { value: 'middle', label: ' Middle Align', icon: AlignVerticalJustifyCenter },
  { value: 'bottom', label: ' Bottom Align', icon: AlignVerticalJustifyEnd },
] as const;

/**
 * The menu of the table cell that holds the selection: colours, alignment, frozen first row and
 * column, inserting and deleting rows and columns, headers and column widths; with `cellMerge`
 * also merging and unmerging cells.
 */
export function TableActionMenuPlugin({ anchor, cellMerge = false }: { anchor: HTMLElement | null; cellMerge?: boolean }) {
  const [editor] = useLexicalComposerContext();
  const [placement, setPlacement] = useState<Placement | null>(null);
  const [menu, setMenu] = useState<CellMenuState | null>(null);
  const [open, setOpen] = useState(false);

  const refresh = useCallback(() => {
    if (!anchor || !editor.isEditable()) setPlacement(null);
    else setPlacement(placeButton(editor, anchor));
  }, [editor, anchor]);

  useEffect(() => {
    refresh();
    window.addEventListener('resize', refresh);
    return mergeRegister(editor.registerUpdateListener(refresh), editor.registerEditableListener(refresh), () =>
      window.removeEventListener('resize', refresh),
    );
  }, [editor, refresh]);

  if (!placement) return null;
  const act = (action: (cell: TableCellNode) => void) => withCell(editor, placement.cellKey, action);

  if (!anchor) return null;
  return createPortal(
    <DropdownMenu
      modal={false}
      open={open}
      onOpenChange={(next) => {
        if (next) setMenu(editor.getEditorState().read(() => {
          const cell = $getNodeByKey(placement.cellKey);
          return $isTableCellNode(cell) ? $readCellMenuState(cell) : null;
        }, { editor }));
        setOpen(next);
      }}
    >
      <DropdownMenuTrigger asChild>
        <Button
          type="button"
          variant="outline"
          size="icon"
          aria-label="Table cell actions"
          title="Table cell actions"
          className="qm-absolute qm-z-10 qm-h-5 qm-w-5 qm-rounded qm-bg-background qm-p-0 qm-shadow-sm"
          style={{ top: placement.top, left: placement.left }}
          onMouseDown={(event) => event.preventDefault()}
        >
          <ChevronDown className="qm-h-3 qm-w-3" aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      {menu && (
        <DropdownMenuContent
          align="end"
          collisionPadding={8}
          className="qm-max-h-[var(--radix-dropdown-menu-content-available-height)] qm-w-56 qm-overflow-y-auto"
          data-table-action-menu=""
          onCloseAutoFocus={(event: Event) => {
            event.preventDefault();
            editor.focus();
          }}
        >
          {cellMerge && menu.canMerge && <DropdownMenuItem onSelect={() => editor.update($mergeSelectedCells)}>Merge cells</DropdownMenuItem>}
          {cellMerge && menu.canUnmerge && <DropdownMenuItem onSelect={() => editor.update($unmergeSelectedCell)}>Unmerge cells</DropdownMenuItem>}
          <DropdownMenuSub>
            <DropdownMenuSubTrigger>Background Color</DropdownMenuSubTrigger>
            <DropdownMenuSubContent className="qm-w-40">
              {CELL_COLORS.map((color) => (
                <DropdownMenuItem key={color.name} onSelect={() => editor.update(() => $setCellBackground(color.value))}>
                  <span
                    className="qm-h-4 qm-w-4 qm-rounded-sm qm-border qm-border-border"
                    style={{ backgroundColor: color.value ?? 'transparent' }}
                  />
                  {color.name}
                </DropdownMenuItem>
              ))}
            </DropdownMenuSubContent>
          </DropdownMenuSub>
          {VERTICAL_ALIGNMENTS.map(({ value, label, icon: Icon }) => (
            <DropdownMenuItem key={value} onSelect={() => editor.update(() => $setCellVerticalAlign(value))}>
              <Icon className="qm-h-4 qm-w-4" aria-hidden />
              {label}
            </DropdownMenuItem>
          ))}
          <DropdownMenuSeparator />
          <DropdownMenuItem onSelect={() => act((cell) => $toggleFirstRowFreeze($getNodeTriplet(cell)[2]))}>
            Toggle First Row Freeze
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => act((cell) => $toggleFirstColumnFreeze($getNodeTriplet(cell)[2]))}>
            Toggle First Column Freeze
          </DropdownMenuItem>
          <DropdownMenuSeparator />
          <DropdownMenuItem onSelect={() => editor.update(() => $insertRows(false))}>{insertLabel(menu.rows, 'row', 'above')}</DropdownMenuItem>
          <DropdownMenuItem onSelect={() => editor.update(() => $insertRows(true))}>{insertLabel(menu.rows, 'row', 'below')}</DropdownMenuItem>
          <DropdownMenuItem onSelect={() => editor.update(() => $insertColumns(false))}>
            {insertLabel(menu.columns, 'column', 'left')}
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => editor.update(() => $insertColumns(true))}>
            {insertLabel(menu.columns, 'column', 'right')}
          </DropdownMenuItem>
          <DropdownMenuSeparator />
          <DropdownMenuItem onSelect={() => editor.update($deleteColumn)}>Delete column</DropdownMenuItem>
          <DropdownMenuItem onSelect={() => editor.update($deleteRow)}>Delete row</DropdownMenuItem>
          <DropdownMenuItem onSelect={() => act($deleteTable)}>Delete table</DropdownMenuItem>
          <DropdownMenuSeparator />
          <DropdownMenuItem onSelect={() => act($toggleRowHeader)}>{`${menu.rowIsHeader ? 'Remove' : 'Add'} row header`}</DropdownMenuItem>
          <DropdownMenuItem onSelect={() => act($toggleColumnHeader)}>
            {`${menu.columnIsHeader ? 'Remove' : 'Add'} column header`}
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => act((cell) => $resetColumnWidths(editor, $getNodeTriplet(cell)[2]))}>
            Reset Column Width
          </DropdownMenuItem>
        </DropdownMenuContent>
      )}
    </DropdownMenu>,
    anchor,
  );
}
