import { Button, Popover, PopoverContent, PopoverTrigger } from '@quillmere/ui';
import { AudioLines, Pause, Play, SkipBack, SkipForward, Square } from 'lucide-react';
import type { ReactNode } from 'react';
import { nameOf } from '../language/nameOf';
import { languageChoices, LanguageSelect, type TextWhose } from '../screen/LanguageLabel';
import { nextRate } from '../settings';
import type { ReadAloudStatus } from './useReadAloud';
import type { ReadAloudVoice } from './voices';

export interface ReadAloudLanguage {
  /** The language everything is read in; empty for each sentence in its own. */
  readIn: string;
  onReadIn(lang: string): void;
  /** The text's own language, how it was found, and whose text it is. */
  text: string;
  textNote?: string;
  textWhose: TextWhose;
  onText?(lang: string): void;
  codes: readonly string[];
}

const rateText = (rate: number) => `${rate}×`;
const genderText = (gender?: string) => (gender ? ` · ${gender[0].toUpperCase()}${gender.slice(1)}` : '');

function VoiceList({ title, voices, voice, onVoice }: { title: string; voices: ReadAloudVoice[]; voice?: ReadAloudVoice; onVoice(id: string): void }) {
  if (voices.length === 0) return null;
  return (
    <div role="group" aria-label={title} className="qm-flex qm-flex-col qm-gap-1">
      <h3 className="qm-m-0 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">{title}</h3>
      {voices.map((v) => (
        <Button
          key={v.id}
          type="button"
          variant={v.id === voice?.id ? 'secondary' : 'ghost'}
          size="sm"
          aria-pressed={v.id === voice?.id}
          className="qm-h-auto qm-justify-start qm-py-1.5 qm-text-left"
          onClick={() => onVoice(v.id)}
        >
          <span className="qm-flex qm-flex-col">
            <span>{v.name}</span>
            <span className={`qm-text-xs qm-font-normal ${v.id === voice?.id ? 'qm-opacity-80' : 'qm-text-muted-foreground'}`}>
              {nameOf(v.lang)}
              {v.kind === 'cloud' ? genderText(v.gender) : ''}
            </span>
          </span>
        </Button>
      ))}
    </div>
  );
}

/** Read aloud's bar: back, play or pause, forward, the speed, the voice and language menu, stop. */
export function ReadAloudBar({
  status,
  rate,
  voices,
  voice,
  onPlay,
  onPause,
  onBack,
  onForward,
  onStop,
  onRate,
  onVoice,
  language,
  extra,
}: {
  status: ReadAloudStatus;
  rate: number;
  voices: ReadAloudVoice[];
  voice?: ReadAloudVoice;
  onPlay(): void;
  onPause(): void;
  onBack(): void;
  onForward(): void;
  onStop(): void;
  onRate(rate: number): void;
  onVoice(id: string): void;
  language?: ReadAloudLanguage;
  /** Shown beside the bar ("Back to the reading"). */
  extra?: ReactNode;
}) {
  const next = nextRate(rate);
  const playing = status === 'playing';
  const readIn = language?.readIn ?? '';
  const menuTitle = readIn ? `Reading everything in ${nameOf(readIn)}` : 'Voice and language';
  const showMenu = voices.length > 1 || language !== undefined;
  const cloud = voices.filter((v) => v.kind === 'cloud');
  const device = voices.filter((v) => v.kind === 'device');
  return (
    <div className="qm-pointer-events-none qm-absolute qm-inset-x-0 qm-bottom-4 qm-z-20 qm-flex qm-flex-col qm-items-center qm-gap-2 qm-px-3">
      {extra}
      <div
        role="toolbar"
        aria-label="Read aloud"
        data-tour="readerView.readAloudBar"
        data-read-aloud-bar=""
        className="qm-rv-bar qm-pointer-events-auto qm-flex qm-items-center qm-gap-0.5 qm-rounded-full qm-px-1.5 qm-py-1 qm-shadow-md"
        onClick={(event) => event.stopPropagation()}
        onPointerDown={(event) => event.stopPropagation()}
      >
        <Button type="button" variant="ghost" size="icon" aria-label="Back a sentence" title="Back a sentence" onClick={onBack}>
          <SkipBack aria-hidden />
        </Button>
        <Button type="button" variant="ghost" size="icon" aria-label={playing ? 'Pause' : 'Play'} title={playing ? 'Pause' : 'Play'} onClick={playing ? onPause : onPlay}>
          {playing ? <Pause aria-hidden /> : <Play aria-hidden />}
        </Button>
        <Button type="button" variant="ghost" size="icon" aria-label="Forward a sentence" title="Forward a sentence" onClick={onForward}>
          <SkipForward aria-hidden />
        </Button>
        <Button
          type="button"
          variant="ghost"
          size="sm"
          className="qm-min-w-[3.25rem] qm-tabular-nums"
          aria-label={`Speed ${rate} times. Change to ${next} times`}
          title={`Speed ${rate} times. Change to ${next} times`}
          onClick={() => onRate(next)}
        >
          {rateText(rate)}
        </Button>
        {showMenu && (
          <Popover>
            <PopoverTrigger asChild>
              <Button type="button" variant="ghost" size={readIn ? 'sm' : 'icon'} aria-label={menuTitle} title={menuTitle}>
                <AudioLines aria-hidden />
                {readIn && <span className="qm-text-xs qm-font-semibold qm-uppercase">{readIn.split('-')[0]}</span>}
              </Button>
            </PopoverTrigger>
            <PopoverContent
              side="top"
              align="center"
              collisionPadding={12}
              aria-label={menuTitle}
              className="qm-flex qm-max-h-[min(30rem,var(--radix-popover-content-available-height))] qm-w-72 qm-flex-col qm-gap-3 qm-overflow-y-auto qm-p-4"
            >
              <h2 className="qm-m-0 qm-text-sm qm-font-semibold">{menuTitle}</h2>
              {language && (
                <div className="qm-flex qm-flex-col qm-gap-1.5 qm-text-sm">
                  <label className="qm-flex qm-items-center qm-justify-between qm-gap-2">
                    <span>Read in</span>
                    <LanguageSelect
                      value={readIn}
                      automatic="Automatic"
                      choices={languageChoices(language.codes, language.text)}
                      onChange={language.onReadIn}
                      label="Read in"
                      className="qm-rounded qm-border qm-border-input qm-bg-background qm-px-2 qm-py-1 qm-text-sm"
                    />
                  </label>
                  <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">
                    {readIn ? `Everything is read in a ${nameOf(readIn)} voice, whatever its language.` : 'Each sentence is read in its own language’s voice.'}
                  </p>
                  {readIn && (
                    <Button type="button" variant="link" size="sm" className="qm-h-auto qm-self-start qm-p-0" onClick={() => language.onReadIn('')}>
                      Use automatic
                    </Button>
                  )}
                </div>
              )}
              <VoiceList title="Online voices" voices={cloud} voice={voice} onVoice={onVoice} />
              <VoiceList title="Voices on this device" voices={device} voice={voice} onVoice={onVoice} />
              {language?.onText && (
                <div className="qm-flex qm-flex-col qm-gap-1 qm-border-t qm-pt-3 qm-text-xs qm-text-muted-foreground">
                  <span>
                    {language.textWhose} is in {nameOf(language.text)}
                    {language.textNote ? ` (${language.textNote})` : ''}.
                  </span>
                  <LanguageSelect
                    value={language.text}
                    choices={languageChoices(language.codes, language.text)}
                    onChange={language.onText}
                    note={language.textNote}
                    label={`${language.textWhose} is in ${nameOf(language.text)}`}
                    hint="Wrong? Choose the language it's written in."
                    className="qm-rounded qm-border qm-border-input qm-bg-background qm-px-2 qm-py-1 qm-text-sm qm-text-foreground"
                  />
                  <span>Wrong? Choose the language it's written in.</span>
                </div>
              )}
            </PopoverContent>
          </Popover>
        )}
        <Button type="button" variant="ghost" size="icon" aria-label="Stop reading aloud" title="Stop reading aloud" onClick={onStop}>
          <Square aria-hidden />
        </Button>
      </div>
    </div>
  );
}
