import { Switch } from '@quillmere/ui';
import { SpellCheck } from 'lucide-react';
import { useId } from 'react';
import { useReaderView } from '../ReaderViewProvider';
import type { ReaderViewSettings } from '../settings';
import { PanelButton, SwitchRow } from '../screen/PanelButton';
import { themeOf } from '../screen/theme';
import { isEnglish, patternsFor, type Pos } from './grammarText';

const PARTS: { key: 'nouns' | 'verbs' | 'adjectives' | 'adverbs'; label: string; pos: Pos }[] = [
  { key: 'nouns', label: 'Nouns', pos: 'noun' },
  { key: 'verbs', label: 'Verbs', pos: 'verb' },
  { key: 'adjectives', label: 'Adjectives', pos: 'adjective' },
  { key: 'adverbs', label: 'Adverbs', pos: 'adverb' },
];

/** Whether any grammar aid is on. */
export const anyGrammarAid = (s: ReaderViewSettings) => s.syllables || s.nouns || s.verbs || s.adjectives || s.adverbs;

/** The Grammar button and panel: syllables, and parts of speech for English text. */
export function GrammarButton({ lang }: { lang: string }) {
  const { settings, updateSettings } = useReaderView();
  const ids = useId();
  const syllablesOffered = patternsFor(lang) !== undefined;
  const english = isEnglish(lang);
  const colours = themeOf(settings.theme).pos;
  return (
    <PanelButton panel="grammar" label="Grammar" icon={SpellCheck} pressed={anyGrammarAid(settings)} tour="readerView.grammar" panelTour="readerView.grammarPanel">
      <SwitchRow id={`${ids}-syl`} label="Syllables" hint={syllablesOffered ? 'syl·la·bles' : 'Not available for this book’s language'}>
        <Switch id={`${ids}-syl`} checked={syllablesOffered && settings.syllables} disabled={!syllablesOffered} onCheckedChange={(syllables) => updateSettings({ syllables })} />
      </SwitchRow>
      <fieldset className="qm-m-0 qm-flex qm-flex-col qm-gap-2 qm-border-0 qm-p-0" disabled={!english}>
        <legend className="qm-mb-1 qm-text-sm qm-font-medium">Parts of speech</legend>
        {!english && <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">For English text only, for now.</p>}
        {PARTS.map(({ key, label, pos }) => (
          <SwitchRow
            key={key}
            id={`${ids}-${key}`}
            label={
              <span className="qm-inline-flex qm-items-center qm-gap-2">
                <span aria-hidden className="qm-inline-block qm-h-2.5 qm-w-2.5 qm-rounded-full" style={{ background: colours[pos] }} />
                {label}
              </span>
            }
          >
            <Switch id={`${ids}-${key}`} checked={english && settings[key]} disabled={!english} onCheckedChange={(on) => updateSettings({ [key]: on })} />
          </SwitchRow>
        ))}
        <SwitchRow id={`${ids}-labels`} label="Show labels" hint="n, v, adj, adv above each word">
          <Switch id={`${ids}-labels`} checked={english && settings.posLabels} disabled={!english} onCheckedChange={(posLabels) => updateSettings({ posLabels })} />
        </SwitchRow>
      </fieldset>
    </PanelButton>
  );
}
