import { Separator } from '@quillmere/ui';
import { pdfActions, pdfSelectors, useAppDispatch, useAppSelector, type PDFSettings as StoredPDFSettings } from '@quillmere/state';
import type { Flow } from '../pdf/cellSizes';
import { APP_VERSION } from './appVersion';
import { ChoiceRow, type Choice } from './ChoiceRow';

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
