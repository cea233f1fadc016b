import { TOGGLE_LINK_COMMAND } from '@lexical/link';
import { INSERT_HORIZONTAL_RULE_COMMAND } from '@lexical/react/LexicalHorizontalRuleNode';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import { INSERT_TABLE_COMMAND } from '@lexical/table';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Input,
  Popover,
  PopoverContent,
  PopoverTrigger,
  cn,
} from '@quillmere/ui';
import {
  CAN_REDO_COMMAND,
  CAN_UNDO_COMMAND,
  COMMAND_PRIORITY_LOW,
  FORMAT_ELEMENT_COMMAND,
  FORMAT_TEXT_COMMAND,
  REDO_COMMAND,
  SELECTION_CHANGE_COMMAND,
  UNDO_COMMAND,
  mergeRegister,
  type TextFormatType,
} from 'lexical';
import {
  AlignCenter,
  AlignLeft,
  AlignRight,
  Bold,
  ChevronDown,
  Italic,
  Link,
  List,
  ListOrdered,
  Minus,
  Redo2,
  Strikethrough,
  Table,
  Underline,
  Undo2,
  Unlink,
  type LucideIcon,
} from 'lucide-react';
import { forwardRef, useEffect, useState, type ComponentPropsWithoutRef } from 'react';
import { $readNoteFormat, $setNoteTextStyle, $toggleNoteList, NO_NOTE_FORMAT, type NoteAlignment, type NoteFormat } from '../noteFormat';
import { NOTE_FONT_SIZES, TEXT_COLORS } from '../theme';

interface ToolbarState extends NoteFormat {
  canUndo: boolean;
  canRedo: boolean;
  editable: boolean;
}

const buttonClasses =
  'qm-h-8 qm-w-8 qm-shrink-0 qm-bg-transparent qm-p-0 qm-text-foreground data-[active=true]:qm-bg-primary/10 data-[active=true]:qm-text-primary';

function ToolButton({ label, icon: Icon, onPress, active, disabled }: { label: string; icon: LucideIcon; onPress: () => void; active?: boolean; disabled: boolean }) {
  return (
    <Button
      type="button"
      variant="ghost"
      size="icon"
      className={buttonClasses}
      title={label}
      aria-label={label}
      aria-pressed={active}
      data-active={active ? 'true' : undefined}
      disabled={disabled}
      // The editor keeps its selection while a button is pressed.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onPress}
    >
      <Icon className="qm-h-4 qm-w-4" aria-hidden />
    </Button>
  );
}

/** A toolbar button that opens a menu; the menu's trigger gives it its ref and handlers. */
const MenuTrigger = forwardRef<HTMLButtonElement, ComponentPropsWithoutRef<'button'> & { label: string }>(
  ({ label, children, ...props }, ref) => (
    <Button
      ref={ref}
      type="button"
      variant="ghost"
      size="sm"
      className="qm-h-8 qm-shrink-0 qm-gap-0.5 qm-bg-transparent qm-px-1.5 qm-text-foreground"
      title={label}
      aria-label={label}
      onMouseDown={(event) => event.preventDefault()}
      {...props}
    >
      {children}
      <ChevronDown className="qm-h-3 qm-w-3 qm-opacity-60" aria-hidden />
    </Button>
  ),
);
MenuTrigger.displayName = 'MenuTrigger';

const Divider = () => <span aria-hidden className="qm-mx-1 qm-h-5 qm-w-px qm-shrink-0 qm-bg-border" />;

const TEXT_FORMATS: { format: Extract<TextFormatType, 'bold' | 'italic' | 'underline' | 'strikethrough'>; label: string; icon: LucideIcon }[] = [
  { format: 'bold', label: 'Bold', icon: Bold },
  { format: 'italic', label: 'Italic', icon: Italic },
  { format: 'underline', label: 'Underline', icon: Underline },
  { format: 'strikethrough', label: 'Strikethrough', icon: Strikethrough },
];

const ALIGNMENTS: { alignment: NoteAlignment; label: string; icon: LucideIcon }[] = [
  { alignment: 'left', label: 'Align left', icon: AlignLeft },
  { alignment: 'center', label: 'Align center', icon: AlignCenter },
  { alignment: 'right', label: 'Align right', icon: AlignRight },
];

/** The toolbar's view of the editor, followed through every update. */
function useNoteToolbarState(): ToolbarState {
  const [editor] = useLexicalComposerContext();
  const [state, setState] = useState<ToolbarState>({ ...NO_NOTE_FORMAT, canUndo: false, canRedo: false, editable: editor.isEditable() });
  useEffect(() => {
    const read = () => {
      const format = editor.getEditorState().read($readNoteFormat, { editor });
      setState((previous) => ({ ...previous, ...format, editable: editor.isEditable() }));
    };
    read();
    return mergeRegister(
      editor.registerUpdateListener(read),
      editor.registerEditableListener((editable) => setState((previous) => ({ ...previous, editable }))),
      editor.registerCommand(SELECTION_CHANGE_COMMAND, () => (read(), false), COMMAND_PRIORITY_LOW),
      editor.registerCommand(CAN_UNDO_COMMAND, (canUndo) => (setState((previous) => ({ ...previous, canUndo })), false), COMMAND_PRIORITY_LOW),
      editor.registerCommand(CAN_REDO_COMMAND, (canRedo) => (setState((previous) => ({ ...previous, canRedo })), false), COMMAND_PRIORITY_LOW),
    );
  }, [editor]);
  return state;
}

/** The link panel: a URL field and "Add"; Enter adds without submitting the form around it. */
function LinkPanel({ disabled, onAdd }: { disabled: boolean; onAdd: (url: string) => void }) {
  const [open, setOpen] = useState(false);
  const [url, setUrl] = useState('');
  const add = () => {
    if (url.trim() === '') return;
    onAdd(url.trim());
    setUrl('');
    setOpen(false);
  };
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          size="icon"
          className={buttonClasses}
          title="Insert link"
          aria-label="Insert link"
          aria-pressed={false}
          disabled={disabled}
          onMouseDown={(event) => event.preventDefault()}
        >
          <Link className="qm-h-4 qm-w-4" aria-hidden />
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="qm-flex qm-w-72 qm-items-center qm-gap-2 qm-p-2" onCloseAutoFocus={(event: Event) => event.preventDefault()}>
        <Input
          aria-label="Link URL"
          placeholder="https://"
          value={url}
          className="qm-h-8"
          onChange={(event) => setUrl(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            add();
          }}
        />
        <Button type="button" size="sm" className="qm-h-8" disabled={url.trim() === ''} onClick={add}>
          Add
        </Button>
      </PopoverContent>
    </Popover>
  );
}

/** The note editor's formatting controls, disabled while the editor is not editable. */
export function ToolbarPlugin() {
  const [editor] = useLexicalComposerContext();
  const state = useNoteToolbarState();
  const off = !state.editable;
  const alignment = ALIGNMENTS.find((entry) => entry.alignment === state.alignment) ?? ALIGNMENTS[0];
  const color = TEXT_COLORS.find((entry) => entry.value === state.color) ?? TEXT_COLORS[0];
  const refocus = (event: Event) => {
    event.preventDefault();
    editor.focus();
  };

  return (
    <div
      role="toolbar"
      aria-label="Formatting"
      className="qm-flex qm-flex-wrap qm-items-center qm-gap-y-1 qm-rounded-t-md qm-border-b qm-border-border qm-bg-muted/50 qm-px-1.5 qm-py-1"
    >
      <ToolButton label="Undo" icon={Undo2} disabled={off || !state.canUndo} onPress={() => editor.dispatchCommand(UNDO_COMMAND, undefined)} />
      <ToolButton label="Redo" icon={Redo2} disabled={off || !state.canRedo} onPress={() => editor.dispatchCommand(REDO_COMMAND, undefined)} />
      <Divider />
      {TEXT_FORMATS.map(({ format, label, icon }) => (
        <ToolButton key={format} label={label} icon={icon} active={state[format]} disabled={off} onPress={() => editor.dispatchCommand(FORMAT_TEXT_COMMAND, format)} />
      ))}
      <Divider />
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild disabled={off}>
          <MenuTrigger label="Alignment" disabled={off}>
            <alignment.icon className="qm-h-4 qm-w-4" aria-hidden />
          </MenuTrigger>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="start" onCloseAutoFocus={refocus}>
          {ALIGNMENTS.map((entry) => (
            <DropdownMenuItem
              key={entry.alignment}
              data-active={entry.alignment === state.alignment ? 'true' : undefined}
              className="data-[active=true]:qm-font-semibold data-[active=true]:qm-text-primary"
              onSelect={() => editor.dispatchCommand(FORMAT_ELEMENT_COMMAND, entry.alignment)}
            >
              <entry.icon className="qm-h-4 qm-w-4" aria-hidden />
              {entry.label}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
      <ToolButton label="Bulleted list" icon={List} active={state.listType === 'bullet'} disabled={off} onPress={() => editor.update(() => $toggleNoteList('bullet'))} />
      <ToolButton label="Numbered list" icon={ListOrdered} active={state.listType === 'number'} disabled={off} onPress={() => editor.update(() => $toggleNoteList('number'))} />
      <Divider />
      <ToolButton
        label="Insert table"
        icon={Table}
        disabled={off}
        onPress={() => editor.dispatchCommand(INSERT_TABLE_COMMAND, { rows: '5', columns: '3', includeHeaders: false })}
      />
      {state.inLink ? (
        <ToolButton label="Remove link" icon={Unlink} active disabled={off} onPress={() => editor.dispatchCommand(TOGGLE_LINK_COMMAND, null)} />
      ) : (
        <LinkPanel
          disabled={off}
          onAdd={(url) => {
            editor.dispatchCommand(TOGGLE_LINK_COMMAND, url);
            editor.focus();
          }}
        />
      )}
      <ToolButton label="Insert horizontal line" icon={Minus} disabled={off} onPress={() => editor.dispatchCommand(INSERT_HORIZONTAL_RULE_COMMAND, undefined)} />
      <Divider />
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild disabled={off}>
          <MenuTrigger label="Text colour" disabled={off}>
            <span className="qm-flex qm-flex-col qm-items-center qm-leading-none">
              <span className="qm-text-sm qm-font-semibold">A</span>
              <span className="qm-mt-0.5 qm-h-1 qm-w-4 qm-rounded-sm" style={{ backgroundColor: color.value }} data-swatch={color.name} />
            </span>
          </MenuTrigger>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="start" className="qm-grid qm-min-w-0 qm-grid-cols-4 qm-gap-1 qm-p-2" onCloseAutoFocus={refocus}>
          {TEXT_COLORS.map((entry) => (
            <DropdownMenuItem
              key={entry.name}
              aria-label={entry.name}
              title={entry.name}
              data-active={entry.value === color.value ? 'true' : undefined}
              className="qm-h-8 qm-w-8 qm-justify-center qm-p-0 data-[active=true]:qm-ring-2 data-[active=true]:qm-ring-ring"
              onSelect={() => editor.update(() => $setNoteTextStyle('color', entry.value))}
            >
              <span className="qm-h-5 qm-w-5 qm-rounded-full qm-border qm-border-border" style={{ backgroundColor: entry.value }} />
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild disabled={off}>
          <MenuTrigger label="Font size" disabled={off}>
            <span className="qm-w-6 qm-text-center qm-text-xs qm-font-medium qm-tabular-nums">{state.fontSize}</span>
          </MenuTrigger>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="start" className="qm-max-h-72 qm-min-w-[4rem] qm-overflow-y-auto" onCloseAutoFocus={refocus}>
          {NOTE_FONT_SIZES.map((size) => (
            <DropdownMenuItem
              key={size}
              data-active={size === state.fontSize ? 'true' : undefined}
              className={cn('qm-justify-center qm-tabular-nums data-[active=true]:qm-font-semibold data-[active=true]:qm-text-primary')}
              onSelect={() => editor.update(() => $setNoteTextStyle('font-size', `${size}px`))}
            >
              {size}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}
