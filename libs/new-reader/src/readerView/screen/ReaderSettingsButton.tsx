import { Button, Switch } from '@quillmere/ui';
import { Minus, Plus, Type } from 'lucide-react';
import { useId, type CSSProperties } from 'react';
import { useReaderView } from '../ReaderViewProvider';
import { COLUMN_WIDTH, LINE_SPACING, stepped, TEXT_SIZE, type ReaderViewSettings, type SettingRange } from '../settings';
import { PanelButton, SwitchRow } from './PanelButton';
import { FONTS, THEMES } from './theme';

function Stepper({
  label,
  value,
  shown,
  range,
  less,
  more,
  onChange,
}: {
  label: string;
  value: number;
  shown: string;
  range: SettingRange;
  less: string;
  more: string;
  onChange(value: number): void;
}) {
  return (
    <div className="qm-flex qm-items-center qm-justify-between qm-gap-2">
      <span className="qm-text-sm">{label}</span>
      <div className="qm-flex qm-items-center qm-gap-1">
        <Button type="button" variant="outline" size="icon" className="qm-h-8 qm-w-8" aria-label={less} title={less} disabled={value <= range.min} onClick={() => onChange(stepped(value, -1, range))}>
          <Minus aria-hidden />
        </Button>
        <span className="qm-w-20 qm-text-center qm-text-sm qm-tabular-nums" aria-live="polite">
          {shown}
        </span>
        <Button type="button" variant="outline" size="icon" className="qm-h-8 qm-w-8" aria-label={more} title={more} disabled={value >= range.max} onClick={() => onChange(stepped(value, 1, range))}>
          <Plus aria-hidden />
        </Button>
      </div>
    </div>
  );
}

/** The three steppers, each with its range and how its value reads. */
const STEPPERS: { key: 'textSize' | 'lineSpacing' | 'columnWidth'; label: string; range: SettingRange; less: string; more: string; shown(value: number): string }[] = [
  { key: 'textSize', label: 'Text size', range: TEXT_SIZE, less: 'Smaller text', more: 'Larger text', shown: (v) => `${Math.round(v * 100)}%` },
  { key: 'lineSpacing', label: 'Line spacing', range: LINE_SPACING, less: 'Less line spacing', more: 'More line spacing', shown: (v) => v.toFixed(1) },
  { key: 'columnWidth', label: 'Column width', range: COLUMN_WIDTH, less: 'Narrower column', more: 'Wider column', shown: (v) => `${v} letters` },
];

/** A row of choices shown as buttons, each in its own look (a face, a theme's colours). */
function ChoiceGrid<T extends string>({
  label,
  columns,
  choices,
  value,
  onChange,
  className,
}: {
  label: string;
  columns: number;
  /** `sample`: the choice is shown in the face it stands for. */
  choices: { id: T; label: string; style: CSSProperties; sample?: boolean }[];
  value: T;
  onChange(id: T): void;
  className: string;
}) {
  return (
    <div role="radiogroup" aria-label={label} className="qm-grid qm-gap-1.5" style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}>
      {choices.map((choice) => (
        <button
          key={choice.id}
          type="button"
          role="radio"
          aria-checked={value === choice.id}
          onClick={() => onChange(choice.id)}
          style={choice.style}
          data-font-sample={choice.sample || undefined}
          className={`qm-rounded-md qm-border qm-text-sm ${className}`}
        >
          {choice.label}
        </button>
      ))}
    </div>
  );
}

/** The display settings: font, text size, line spacing, column width, theme and line focus. */
export function ReaderSettingsButton() {
  const { settings, updateSettings, resetSettings } = useReaderView();
  const focusId = useId();
  const set = (change: Partial<ReaderViewSettings>) => updateSettings(change);
  return (
    <PanelButton panel="display" label="Display settings" icon={Type} tour="readerView.display" panelTour="readerView.displayPanel">
      <ChoiceGrid
        label="Font"
        columns={2}
        choices={FONTS.map((font) => ({ id: font.id, label: font.label, style: { fontFamily: font.family }, sample: true }))}
        value={settings.font}
        onChange={(font) => set({ font })}
        className="qm-px-2 qm-py-1.5 aria-checked:qm-border-primary aria-checked:qm-bg-accent"
      />
      {STEPPERS.map(({ key, label, range, less, more, shown }) => (
        <Stepper key={key} label={label} value={settings[key]} shown={shown(settings[key])} range={range} less={less} more={more} onChange={(value) => set({ [key]: value })} />
      ))}
      <ChoiceGrid
        label="Theme"
        columns={3}
        choices={THEMES.map((theme) => ({ id: theme.id, label: theme.label, style: { background: theme.background, color: theme.text } }))}
        value={settings.theme}
        onChange={(theme) => set({ theme })}
        className="qm-px-2 qm-py-2 aria-checked:qm-ring-2 aria-checked:qm-ring-primary"
      />
      <SwitchRow id={focusId} label="Line focus" hint="Dims all but a band of text. Tap a line to move it there, or use the ↑ and ↓ keys in the text.">
        <Switch id={focusId} checked={settings.lineFocus} onCheckedChange={(lineFocus) => set({ lineFocus })} />
      </SwitchRow>
      <Button type="button" variant="outline" size="sm" onClick={resetSettings}>
        Reset to defaults
      </Button>
    </PanelButton>
  );
}
