import { Input, Switch } from '@quillmere/ui';
import { Languages } from 'lucide-react';
import { useId, useMemo, useState } from 'react';
import { nameOf } from '../language/nameOf';
import { useReaderView } from '../ReaderViewProvider';
import { withRecentLanguage } from '../settings';
import { PanelButton, SwitchRow } from '../screen/PanelButton';
import type { Language } from './translateApi';

export type TranslateScope = 'this page' | 'the text';

/** Languages matching a query: the name contains it or the code begins with it, ignoring case. */
export function matchingLanguages(languages: readonly Language[], query: string): Language[] {
  const q = query.trim().toLowerCase();
  return languages.filter((l) => l.name.toLowerCase().includes(q) || l.code.toLowerCase().startsWith(q));
}

/** The Translate button and panel: a language to translate into, and the switch that shows the translation. */
export function TranslateButton({ languages, scope }: { languages: readonly Language[]; scope: TranslateScope }) {
  const { settings, updateSettings } = useReaderView();
  const [query, setQuery] = useState('');
  const switchId = useId();
  const chosen = languages.find((l) => l.code === settings.translateTo);
  const showing = settings.showTranslation && !!chosen;

  const { recent, rest } = useMemo(() => {
    if (query.trim() !== '') return { recent: [], rest: matchingLanguages(languages, query) };
    const recentLanguages = settings.recentLanguages.map((code) => languages.find((l) => l.code === code)).filter((l): l is Language => !!l);
    return { recent: recentLanguages, rest: languages.filter((l) => !recentLanguages.includes(l)) };
  }, [languages, query, settings.recentLanguages]);

  const choose = (code: string) =>
    updateSettings({ translateTo: code, showTranslation: true, recentLanguages: withRecentLanguage(settings.recentLanguages, code) });

  const option = (language: Language) => (
    <li key={language.code}>
      <button
        type="button"
        role="option"
        aria-selected={language.code === settings.translateTo}
        onClick={() => choose(language.code)}
        className="qm-flex qm-w-full qm-items-center qm-justify-between qm-rounded-md qm-px-2 qm-py-1.5 qm-text-left qm-text-sm hover:qm-bg-muted aria-selected:qm-bg-accent aria-selected:qm-font-medium"
      >
        <span>{language.name}</span>
        <span className="qm-text-xs qm-text-muted-foreground">{language.code}</span>
      </button>
    </li>
  );

  return (
    <PanelButton panel="translate" label="Translate" icon={Languages} pressed={showing} tour="readerView.translate" panelTour="readerView.translatePanel">
      {languages.length === 0 ? (
        <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">Translation isn’t available right now.</p>
      ) : (
        <>
          <SwitchRow id={switchId} label={chosen ? `Translate ${scope} into ${chosen.name}` : `Choose a language to translate ${scope} into`}>
            <Switch id={switchId} checked={showing} disabled={!chosen} onCheckedChange={(on) => updateSettings({ showTranslation: on })} />
          </SwitchRow>
          <Input type="search" placeholder="Find a language" aria-label="Find a language" value={query} onChange={(event) => setQuery(event.target.value)} />
          <ul role="listbox" aria-label="Languages" className="qm-m-0 qm-flex qm-max-h-64 qm-list-none qm-flex-col qm-gap-0.5 qm-overflow-y-auto qm-p-0">
            {recent.map(option)}
            {recent.length > 0 && rest.length > 0 && <li role="separator" className="qm-my-1 qm-border-t" />}
            {rest.map(option)}
            {recent.length === 0 && rest.length === 0 && <li className="qm-px-2 qm-py-1.5 qm-text-sm qm-text-muted-foreground">No language matches “{query.trim()}”.</li>}
          </ul>
        </>
      )}
    </PanelButton>
  );
}

/** The notice for a translation failure, by its reason. */
export function translateFailureNotice(reason: string, short = false): string {
  switch (reason) {
    case 'limit':
      return 'You’ve used today’s translation allowance. It starts again tomorrow.';
    case 'absent':
      return 'Translation isn’t available here.';
    case 'offline':
      return short ? 'Translation needs a connection.' : 'Translation needs a connection. Try again when you’re online.';
    case 'busy':
      return 'Translation is busy. Try again in a minute.';
    default:
      return 'This couldn’t be translated.';
  }
}

export { nameOf };
