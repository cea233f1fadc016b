import { Label, Select, SelectContent, SelectItem, SelectTrigger, SelectValue, Separator } from '@quillmere/ui';
import type { ViewState } from '@quillmere/data';
import { useReaderBindings } from '../core/readerBindings';
import { APP_VERSION } from './appVersion';
import { ChoiceRow, type Choice } from './ChoiceRow';

export type EPUBDisplaySettings = Pick<ViewState, 'epubFont' | 'epubFontSize' | 'epubMode'>;

export interface EPUBSettingsProps {
  version: string;
  settings: EPUBDisplaySettings;
  /** Called with the one setting a choice changed. */
  onChange(change: EPUBDisplaySettings): void;
}

export const EPUB_FONTS: Choice[] = [
  { value: 'Open Dyslexic, sans-serif', label: 'OpenDyslexic' },
  { value: 'OpenSans, sans-serif', label: 'OpenSans' },
  { value: 'Quicksand, sans-serif', label: 'Quicksand' },
  { value: 'sans-serif', label: 'SansSerif' },
  { value: 'Montserrat, sans-serif', label: 'Montserrat' },
];

/** Text sizes in rem, each shown as "Aa" at the size beside it. */
export const EPUB_FONT_SIZES: { value: number; shownAt: number }[] = [
  { value: 0.7, shownAt: 0.5 },
  { value: 1, shownAt: 0.8 },
  { value: 1.6, shownAt: 1.2 },
  { value: 2, shownAt: 1.6 },
  { value: 2.5, shownAt: 2 },
];

const SIZE_CHOICES: Choice[] = EPUB_FONT_SIZES.map(({ value, shownAt }, i) => ({
  value: String(value),
  label: ['Smallest text', 'Small text', 'Medium text', 'Large text', 'Largest text'][i],
  content: (
    <span aria-hidden="true" style={{ fontSize: `${shownAt}rem`, lineHeight: 1 }}>
      Aa
    </span>
  ),
}));

const THEME_CHOICES: Choice[] = [
  { value: 'night', label: 'Night' },
  { value: 'day', label: 'Day' },
  { value: 'sepia', label: 'Sepia' },
];

/** The EPUB display settings: font, text size and theme, each saved at once. */
export function EPUBSettings({ version, settings, onChange }: EPUBSettingsProps) {
  return (
    <div className="qm-flex qm-w-64 qm-flex-col qm-gap-3" data-testid="epub-settings">
      <p className="qm-text-xs qm-text-muted-foreground">Version: {version}</p>
      <Separator />
      <div className="qm-flex qm-flex-col qm-gap-1.5">
        <Label id="qm-setting-font">Font</Label>
        <Select value={settings.epubFont || undefined} onValueChange={(epubFont) => onChange({ epubFont })}>
          <SelectTrigger aria-labelledby="qm-setting-font">
            <SelectValue placeholder="Select a font" />
          </SelectTrigger>
          <SelectContent>
            {EPUB_FONTS.map((font) => (
              <SelectItem key={font.value} value={font.value} style={{ fontFamily: font.value }}>
                {font.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>
      <ChoiceRow
        name="Font Size"
        choices={SIZE_CHOICES}
        value={settings.epubFontSize === undefined ? undefined : String(settings.epubFontSize)}
        onChoose={(value) => onChange({ epubFontSize: Number(value) })}
      />
      <ChoiceRow name="Theme" choices={THEME_CHOICES} value={settings.epubMode} onChoose={(epubMode) => onChange({ epubMode })} />
    </div>
  );
}

/** The EPUB settings on the open book's view state, which the viewer applies. */
export function ConnectedEPUBSettings({ version = APP_VERSION }: { version?: string } = {}) {
  const { viewState, updateViewState } = useReaderBindings();
  return (
    <EPUBSettings
      version={version}
      settings={{ epubFont: viewState?.epubFont, epubFontSize: viewState?.epubFontSize, epubMode: viewState?.epubMode }}
      // Every write sends the whole state: the store's view state with the change.
      onChange={(change) => void updateViewState({ ...viewState, ...change })}
    />
  );
}
