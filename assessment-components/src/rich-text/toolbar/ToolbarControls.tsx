import { TOGGLE_LINK_COMMAND } from '@lexical/link';
import { INSERT_TABLE_COMMAND } from '@lexical/table';
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Separator,
  cn,
} from '@quillmere/ui';
import {
  FORMAT_ELEMENT_COMMAND,
  FORMAT_TEXT_COMMAND,
  REDO_COMMAND,
  UNDO_COMMAND,
  type LexicalEditor,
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
  Redo2,
  RemoveFormatting,
  RotateCcw,
  Strikethrough,
  Table,
  Underline,
  Undo2,
  Unlink,
  type LucideIcon,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import {
  $applyNumberedListStyle,
  $applyTextStyle,
  $clearStyles,
  $toggleBulletList,
  type Alignment,
} from '../commands.ts';
import { FONT_SIZES, NUMBERED_LIST_STYLES, TEXT_COLORS } from '../theme.ts';
import { LinkDialog, ResetDialog } from './ToolbarDialogs.tsx';
import { useToolbarState } from './useToolbarState.ts';

export interface ToolbarControlsProps {
  /** The editor the controls act on; none leaves every control disabled. */
  editor: LexicalEditor | null;
  /** The table button belongs to the full editor only. */
  withTable?: boolean;
  onReset?: () => void;
  /**
   * Marks the toolbar's own pop-ups, so that a blank editor keeps its place as the active one
   * while focus is in them.
   */
  popupProps?: Record<string, string>;
}

const buttonClasses =
  'qm-h-8 qm-w-7 qm-shrink-0 qm-bg-transparent qm-p-0 qm-text-foreground data-[active=true]:qm-bg-primary/10 data-[active=true]:qm-text-primary';

interface ToolbarButtonProps {
  label: string;
  icon: LucideIcon;
  onPress: () => void;
  active?: boolean;
  disabled?: boolean;
}

function ToolbarButton({ label, icon: Icon, onPress, active, disabled }: ToolbarButtonProps) {
  return (
    <Button
      type="button"
      variant="ghost"
      size="icon"
      className={buttonClasses}
      title={label}
      aria-label={label}
      aria-pressed={active === undefined ? undefined : active}
      data-active={active ? 'true' : undefined}
      disabled={disabled}
      // The editor keeps focus and its selection while a button is pressed.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onPress}
    >
      <Icon className="qm-h-4 qm-w-4" aria-hidden />
    </Button>
  );
}

function Group({ children }: { children: ReactNode }) {
  return <div className="qm-flex qm-items-center qm-gap-0.5">{children}</div>;
}

function Divider() {
  return <Separator orientation="vertical" className="qm-mx-0.5 qm-h-5 qm-w-px qm-bg-border" />;
}

interface MenuProps {
  label: string;
  trigger: ReactNode;
  disabled: boolean;
  editor: LexicalEditor | null;
  popupProps?: Record<string, string>;
  children: ReactNode;
  contentClassName?: string;
}

/** A toolbar drop-down that gives the focus back to the editor once a choice is made. */
function ToolbarMenu({ label, trigger, disabled, editor, popupProps, children, contentClassName }: MenuProps) {
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild disabled={disabled}>
        <Button
          type="button"
          variant="ghost"
          size="sm"
          className="qm-h-8 qm-shrink-0 qm-gap-0.5 qm-bg-transparent qm-px-1 qm-text-foreground"
          title={label}
          aria-label={label}
        >
          {trigger}
          <ChevronDown className="qm-h-3 qm-w-3 qm-opacity-60" aria-hidden />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent
        align="start"
        className={contentClassName}
        onCloseAutoFocus={(event: Event) => {
          event.preventDefault();
          editor?.focus();
        }}
        {...popupProps}
      >
        {children}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

const TEXT_FORMATS: { format: Extract<TextFormatType, 'bold' | 'italic' | 'underline' | 'strikethrough'>; label: string; icon: LucideIcon }[] = [
  { format: 'bold', label: 'Bold', icon: Bold },
  { format: 'italic', label: 'Italic', icon: Italic },
  { format: 'underline', label: 'Underline', icon: Underline },
  { format: 'strikethrough', label: 'Strikethrough', icon: Strikethrough },
];

const ALIGNMENTS: { alignment: Alignment; label: string; icon: LucideIcon }[] = [
  { alignment: 'left', label: 'Align left', icon: AlignLeft },
  { alignment: 'center', label: 'Align center', icon: AlignCenter },
  { alignment: 'right', label: 'Align right', icon: AlignRight },
];

/** The formatting controls, shared by the editor's own toolbar and the blanks' shared one. */
export function ToolbarControls({ editor, withTable = false, onReset, popupProps }: ToolbarControlsProps) {
  const state = useToolbarState(editor);
  const [linkOpen, setLinkOpen] = useState(false);
  const [resetOpen, setResetOpen] = useState(false);
  const off = !editor || !state.editable;
  const update = (change: () => void) => editor?.update(change);
  const numbered = NUMBERED_LIST_STYLES.find((style) => style.listType === state.listType);
  const color = TEXT_COLORS.find((entry) => entry.value === state.color) ?? TEXT_COLORS[0];
  const size = FONT_SIZES.find((entry) => entry.value === state.fontSize) ?? FONT_SIZES[1];

  return (
    <>
      <Group>
        <ToolbarButton label="Undo" icon={Undo2} disabled={off || !state.canUndo} onPress={() => editor?.dispatchCommand(UNDO_COMMAND, undefined)} />
        <ToolbarButton label="Redo" icon={Redo2} disabled={off || !state.canRedo} onPress={() => editor?.dispatchCommand(REDO_COMMAND, undefined)} />
      </Group>
      <Divider />
      <Group>
        {TEXT_FORMATS.map(({ format, label, icon }) => (
          <ToolbarButton
            key={format}
            label={label}
            icon={icon}
            active={state[format]}
            disabled={off}
            onPress={() => editor?.dispatchCommand(FORMAT_TEXT_COMMAND, format)}
          />
        ))}
      </Group>
      <Divider />
      <Group>
        {ALIGNMENTS.map(({ alignment, label, icon }) => (
          <ToolbarButton
            key={alignment}
            label={label}
            icon={icon}
            active={!off && state.alignment === alignment}
            disabled={off}
            onPress={() => editor?.dispatchCommand(FORMAT_ELEMENT_COMMAND, alignment)}
          />
        ))}
      </Group>
      <Divider />
      <Group>
        <ToolbarButton label="Clear styles" icon={RemoveFormatting} disabled={off} onPress={() => update($clearStyles)} />
        <ToolbarButton
          label="Bullet list"
          icon={List}
          active={state.listType === 'disc'}
          disabled={off}
          onPress={() => update($toggleBulletList)}
        />
        <ToolbarMenu
          label="Numbered list"
          disabled={off}
          editor={editor}
          popupProps={popupProps}
          trigger={
            <span className={cn('qm-flex qm-items-center qm-gap-1', numbered && 'qm-text-primary')}>
              <ListOrdered className="qm-h-4 qm-w-4" aria-hidden />
              <span className="qm-w-4 qm-text-xs qm-font-semibold">{(numbered ?? NUMBERED_LIST_STYLES[0]).mark}</span>
            </span>
          }
        >
          {NUMBERED_LIST_STYLES.map((style) => (
            <DropdownMenuItem
              key={style.listType}
              data-active={style.listType === state.listType ? 'true' : undefined}
              className="data-[active=true]:qm-font-semibold data-[active=true]:qm-text-primary"
              onSelect={() => update(() => $applyNumberedListStyle(style.listType))}
            >
              <span className="qm-w-6 qm-text-right qm-font-semibold">{style.mark}</span>
              {style.name}
            </DropdownMenuItem>
          ))}
        </ToolbarMenu>
        {withTable && (
          <ToolbarButton
            label="Insert table"
            icon={Table}
            disabled={off}
            onPress={() => editor?.dispatchCommand(INSERT_TABLE_COMMAND, { rows: '5', columns: '3', includeHeaders: false })}
          />
        )}
        <ToolbarButton
          label={state.inLink ? 'Remove link' : 'Insert link'}
          icon={state.inLink ? Unlink : Link}
          active={state.inLink}
          disabled={off}
          onPress={() => (state.inLink ? editor?.dispatchCommand(TOGGLE_LINK_COMMAND, null) : setLinkOpen(true))}
        />
      </Group>
      <Divider />
      <Group>
        <ToolbarMenu
          label="Text color"
          disabled={off}
          editor={editor}
          popupProps={popupProps}
          contentClassName="qm-min-w-[10rem]"
          trigger={
            <span className="qm-flex qm-flex-col qm-items-center qm-leading-none">
              <span className="qm-text-sm qm-font-semibold">A</span>
              <span className="qm-mt-0.5 qm-h-1 qm-w-4 qm-rounded-sm" style={{ backgroundColor: color.value }} data-swatch={color.name} />
            </span>
          }
        >
          {TEXT_COLORS.map((entry) => (
            <DropdownMenuItem
              key={entry.name}
              data-active={entry.value === color.value ? 'true' : undefined}
              className="data-[active=true]:qm-font-semibold"
              onSelect={() => update(() => $applyTextStyle('color', entry.value))}
            >
              <span className="qm-h-4 qm-w-4 qm-rounded-full qm-border qm-border-border" style={{ backgroundColor: entry.value }} />
              {entry.name}
            </DropdownMenuItem>
          ))}
        </ToolbarMenu>
        <ToolbarMenu
          label="Font size"
          disabled={off}
          editor={editor}
          popupProps={popupProps}
          trigger={<span className="qm-min-w-[3rem] qm-text-left qm-text-xs qm-font-medium">{size.name}</span>}
        >
          {FONT_SIZES.map((entry) => (
            <DropdownMenuItem
              key={entry.name}
              data-active={entry.value === size.value ? 'true' : undefined}
              className="data-[active=true]:qm-font-semibold data-[active=true]:qm-text-primary"
              onSelect={() => update(() => $applyTextStyle('font-size', entry.value))}
            >
              <span style={{ fontSize: entry.value }}>{entry.name}</span>
            </DropdownMenuItem>
          ))}
        </ToolbarMenu>
      </Group>
      {onReset && (
        <>
          <Button
            type="button"
            variant="ghost"
            size="sm"
            className="qm-ml-auto qm-h-8 qm-gap-1 qm-bg-transparent qm-px-2 qm-text-foreground"
            title="Reset to template"
            disabled={off}
            onClick={() => setResetOpen(true)}
          >
            <RotateCcw className="qm-h-4 qm-w-4" aria-hidden />
            Reset
          </Button>
        </>
      )}
      <LinkDialog
        open={linkOpen}
        onOpenChange={setLinkOpen}
        popupProps={popupProps}
        onSubmit={(url) => {
          editor?.dispatchCommand(TOGGLE_LINK_COMMAND, url);
          editor?.focus();
        }}
      />
      {onReset && <ResetDialog open={resetOpen} onOpenChange={setResetOpen} onConfirm={onReset} />}
    </>
  );
}
