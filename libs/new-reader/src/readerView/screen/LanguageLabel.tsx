import { useId } from 'react';
import { nameOf } from '../language/nameOf';
import { cleanLang, deviceLang } from '../language/tags';

/** Languages offered when translation offers none. */
export const FALLBACK_LANGUAGES = ['en', 'fr', 'es', 'de', 'it', 'pt', 'nl', 'pl', 'tr', 'ru', 'uk', 'ar', 'hi', 'zh', 'ja', 'ko', 'vi', 'id'];

/** The languages to choose from: the given codes plus the current and the device's, cleaned, without repeats, by name. */
export function languageChoices(codes: readonly string[], current: string): string[] {
  const all = [...(codes.length > 0 ? codes : FALLBACK_LANGUAGES), current, deviceLang()]
    .map((code) => cleanLang(code))
    .filter((code): code is string => !!code);
  return [...new Set(all)].sort((a, b) => nameOf(a).localeCompare(nameOf(b)));
}

/** A small menu of languages; read aloud's menu puts "Automatic" first. */
export function LanguageSelect({
  value,
  choices,
  onChange,
  note,
  automatic,
  label,
  hint,
  className,
}: {
  value: string;
  choices: readonly string[];
  onChange(code: string): void;
  note?: string;
  automatic?: string;
  label: string;
  hint?: string;
  className?: string;
}) {
  const hintId = useId();
  return (
    <>
      <select
        aria-label={label}
        aria-describedby={hint ? hintId : undefined}
        title={hint}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className={className}
      >
        {automatic !== undefined && <option value="">{automatic}</option>}
        {choices.map((code) => (
          <option key={code} value={code}>
            {nameOf(code)}
            {code === value && note ? ` (${note})` : ''}
          </option>
        ))}
      </select>
      {hint && (
        <span id={hintId} hidden>
          {hint}
        </span>
      )}
    </>
  );
}

export type TextWhose = 'The book' | 'Your text';

/** The text's language beside it, where read aloud's own menu cannot put it right. */
export function LanguageLabel({
  lang,
  note,
  whose,
  codes,
  onChange,
}: {
  lang: string;
  note?: string;
  whose: TextWhose;
  codes: readonly string[];
  onChange(lang: string): void;
}) {
  const owner = whose === 'The book' ? "The book's" : "Your text's";
  const name = nameOf(lang);
  return (
    <LanguageSelect
      value={lang}
      choices={languageChoices(codes, lang)}
      onChange={onChange}
      note={note}
      label={`${owner} language: ${name}${note ? ` (${note})` : ''}. Change it if it's wrong.`}
      hint={`${owner} language, for read aloud and the grammar aids. Change it if it's wrong.`}
      className="qm-rv-language qm-cursor-pointer qm-rounded qm-border-0 qm-bg-transparent qm-py-0.5 qm-text-xs qm-text-[color:var(--rv-muted)] hover:qm-underline"
    />
  );
}
