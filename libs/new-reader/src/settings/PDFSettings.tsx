import { Label, Separator, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';
import { pdfActions, pdfSelectors, useAppDispatch, useAppSelector, type PDFSettings as StoredPDFSettings } from '@quillmere/state';
import type { Flow } from '../pdf/cellSizes';
import { APP_VERSION } from './appVersion';

export type PDFDisplaySettings = Pick<StoredPDFSettings, 'darkMode' | 'flow' | 'gutterSize'>;

export interface PDFSettingsProps {
  version: string;
  settings: PDFDisplaySettings;
  /** Called with the one setting a choice changed. */
  onChange(change: Partial<PDFDisplaySettings>): void;
}

/** The two page flows the grid lays out; anything else (an older stored value) reads as horizontal. */
export function normalizeFlow(flow: unknown): Flow {
  return flow === 'Vertical' ? 'Vertical' : 'Horizontal';
}

interface Choice {
  value: string;
  label: string;
}

const DARK_MODE_CHOICES: Choice[] = [
  { value: 'true', label: 'Enabled' },
  { value: 'false', label: 'Disabled' },
];
const FLOW_CHOICES: Choice[] = [
  { value: 'Horizontal', label: 'Horizontal' },
  { value: 'Vertical', label: 'Vertical' },
];
const GUTTER_CHOICES: Choice[] = [
  { value: '0', label: 'None' },
  { value: '8', label: 'Small' },
  { value: '16', label: 'Medium' },
  { value: '32', label: 'Large' },
];

function ChoiceRow({ name, choices, value, onChoose }: { name: string; choices: Choice[]; value: string; onChoose(value: string): void }) {
  const id = `qm-pdf-setting-${name.toLowerCase().replace(/\s+/g, '-')}`;
  return (
    <div className="qm-flex qm-flex-col qm-gap-1.5">
      <Label id={id}>{name}</Label>
      <ToggleGroup
        type="single"
        variant="outline"
        size="sm"
        aria-labelledby={id}
        className="qm-justify-start qm-flex-wrap"
        value={value}
        // A single-choice row is never emptied: pressing the chosen entry again keeps it.
        onValueChange={(next) => next && next !== value && onChoose(next)}
      >
        {choices.map((choice) => (
          <ToggleGroupItem key={choice.value} value={choice.value}>
            {choice.label}
          </ToggleGroupItem>
        ))}
      </ToggleGroup>
    </div>
  );
}

/** The PDF display settings; each choice is written at once. Page layout is always continuous. */
export function PDFSettings({ version, settings, onChange }: PDFSettingsProps) {
  return (
    <div className="qm-flex qm-flex-col qm-gap-3" data-testid="pdf-settings">
      <p className="qm-text-xs qm-text-muted-foreground">Version: {version}</p>
      <Separator />
      <ChoiceRow
        name="Dark Mode"
        choices={DARK_MODE_CHOICES}
        value={String(settings.darkMode)}
        onChoose={(value) => onChange({ darkMode: value === 'true' })}
      />
      <ChoiceRow
        name="Page Flow"
        choices={FLOW_CHOICES}
        value={normalizeFlow(settings.flow)}
        onChoose={(value) => onChange({ flow: normalizeFlow(value) })}
      />
      <ChoiceRow
        name="Gutter Size"
        choices={GUTTER_CHOICES}
        value={String(settings.gutterSize)}
        onChoose={(value) => onChange({ gutterSize: Number(value) })}
      />
    </div>
  );
}

/** The PDF settings on the PDF slice, which the store keeps across restarts. */
export function ConnectedPDFSettings({ version = APP_VERSION }: { version?: string } = {}) {
  const dispatch = useAppDispatch();
  const settings = useAppSelector((state) => pdfSelectors.getPDF(state).settings);
  return <PDFSettings version={version} settings={settings} onChange={(change) => dispatch(pdfActions.updatePDFSettings(change))} />;
}
