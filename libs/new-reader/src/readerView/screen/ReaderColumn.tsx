import { Button } from '@quillmere/ui';
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { anyGrammarAid, GrammarButton } from '../grammar/GrammarButton';
import { isEnglish } from '../grammar/grammarText';
import { useGrammarTools } from '../grammar/useGrammarTools';
import { baseOf } from '../language/tags';
import { useReaderView } from '../ReaderViewProvider';
import { isLaidBlock, type LaidBlock, type LaidItem } from '../text/layout';
import { useTranslateLanguages, useTranslations } from '../translate/queries';
import { nameOf, TranslateButton, translateFailureNotice, type TranslateScope } from '../translate/TranslateButton';
import { reasonOf } from '../translate/translateApi';
import { ColumnBlock, type BlockAids } from './ColumnBlock';
import { useNotices } from './notices';
import { ReaderControls, useControlsRight } from './ReaderControls';
import { ReaderSettingsButton } from './ReaderSettingsButton';
import { useColumnReadAloud } from './readAloudSeam';
import { LanguageLabel, type TextWhose } from './LanguageLabel';
import { fontOf } from './theme';
import { useLineFocus } from './useLineFocus';
import { SelectionTranslation } from '../translate/SelectionTranslation';

/** A range shown (a passage opened at) is scrolled to this share below the top. */
const SHOWN_AT = 0.2;
const PX_PER_REM = 16;

export interface ReaderColumnHandle {
  flow: HTMLElement | null;
  toTop(): void;
  showRange(range: Range): void;
  play(): void;
  pause(): void;
  /** Read aloud's bar shown, paused and ready. */
  arm(): void;
  stop(): void;
}

export interface ReaderColumnProps {
  items: readonly LaidItem[];
  textLang: string;
  /** "detected" or "a guess"; none when the language came from the book's tag or the reader chose it. */
  textLangNote?: 'detected' | 'a guess';
  textWhose: TextWhose;
  onTextLangChange?(lang: string): void;
  /** Changes with the page. */
  pageKey: string | number;
  labelOf(page: number): string;
  /** The region's accessible name. */
  label: string;
  scope: TranslateScope;
  before?: ReactNode;
  after?: ReactNode;
  buttons?: ReactNode;
  closeLabel?: string;
  onClose?(): void;
  onKeyDown?(event: KeyboardEvent<HTMLElement>): void;
  /** Read aloud reached the end of the column: true when the next page is coming. */
  onReadAloudEnd?(): boolean;
  /** While the own text is being written: the editor shows instead of the text. */
  writing?: { editor: ReactNode; onRead(): void; empty: boolean };
  onTextDoubleClick?(): void;
  /** Whether the column shows its own toolbar. */
  controls: boolean;
  /** Text the reader wrote: the services are told not to keep it. */
  privateText?: boolean;
  className?: string;
  /** A press or focus inside the column (it becomes the column in use). */
  onUse?(): void;
  /** Whether this column is the one in use (its outline shows when two columns show). */
  inUse?: boolean;
}

/** The blocks the column shows; markers and pages still to come have no place in one page's column. */
const blocksOf = (items: readonly LaidItem[]): LaidBlock[] => items.filter(isLaidBlock);

/**
 * A column of reader view's text with its tools: the settings applied, translation in place of
 * the text, the grammar aids as style rules, line focus, and read aloud's seam.
 */
export const ReaderColumn = forwardRef<ReaderColumnHandle, ReaderColumnProps>(function ReaderColumn(props, ref) {
  const { items, textLang, labelOf, label, scope, before, after, writing, privateText = false, controls } = props;
  const view = useReaderView();
  const { settings, updateSettings } = view;
  const scrollRef = useRef<HTMLDivElement>(null);
  const flowRef = useRef<HTMLElement>(null);
  const ownScrollTop = useRef<number | undefined>(undefined);
  const notices = useNotices();
  const blocks = useMemo(() => blocksOf(items), [items]);

  // Translation: the whole text when the setting is on, and paragraphs translated in place.
  const { languages, absent } = useTranslateLanguages();
  const [inPlace, setInPlace] = useState<ReadonlySet<string>>(new Set());
  const [paused, setPaused] = useState(false);
  useEffect(() => setPaused(false), [settings.translateTo, settings.showTranslation]);
  useEffect(() => setInPlace(new Set()), [props.pageKey]);
  const target = settings.translateTo;
  const whole = settings.showTranslation && target !== '' && !paused && !writing;
  const translating = whole ? blocks : blocks.filter((b) => inPlace.has(b.key));
  const translations = useTranslations({ items: translating, target, enabled: !writing && !paused && translating.length > 0, privately: privateText });
  const anyTranslated = translating.length > 0 && target !== '';

  useEffect(() => {
    const { error } = translations;
    if (!error) return;
    const reason = reasonOf(error);
    const onlyInPlace = !whole;
    setPaused(true);
    setInPlace(new Set());
    notices.show(
      translateFailureNotice(reason),
      reason === 'absent' || onlyInPlace ? undefined : { label: 'Try again', run: () => setPaused(false) },
    );
    // A failure is reported once; the notice and the pause are its answer.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [translations.error]);

  const readingLang = whole ? target : textLang;

  // Grammar aids for the language being read; a block in another language shows none.
  const partsOfSpeech = isEnglish(readingLang) && (settings.nouns || settings.verbs || settings.adjectives || settings.adverbs);
  const tools = useGrammarTools({ syllables: settings.syllables, partsOfSpeech, lang: readingLang });
  const aids = useMemo<BlockAids | undefined>(() => (tools ? { ...tools, lang: readingLang } : undefined), [tools, readingLang]);

  const lineFocus = useLineFocus({
    enabled: settings.lineFocus && !writing,
    lineSpacing: settings.lineSpacing,
    fontSizePx: settings.textSize * PX_PER_REM,
    scrollRef,
    flowRef,
  });

  const focusedRange = useRef<Range | undefined>(undefined);
  focusedRange.current = lineFocus.focusedRange;

  const scrollBy = useCallback((dy: number) => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    scroller.scrollTop += dy;
    ownScrollTop.current = scroller.scrollTop;
  }, []);

  const readAloud = useColumnReadAloud({
    flowRef,
    scrollRef,
    blocks,
    lang: readingLang,
    privately: privateText,
    scrollBy,
    onEndOfText: props.onReadAloudEnd,
    lineFocus: { on: settings.lineFocus, placeOn: lineFocus.placeOn, range: () => focusedRange.current },
    onTrouble: (message) => notices.show(message),
    language: { text: textLang, note: props.textLangNote, whose: props.textWhose, onText: props.onTextLangChange, codes: languages.map((l) => l.code) },
  });

  const toTop = useCallback(() => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    scroller.scrollTop = 0;
    ownScrollTop.current = scroller.scrollTop;
  }, []);

  // A new page starts at the top; read aloud hears of the turn, and of the text once it is in.
  const pageKey = props.pageKey;
  useEffect(() => {
    toTop();
    readAloud.pageTurned();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pageKey]);
  const hasBlocks = blocks.length > 0;
  // A page that came with no text at all says so too, so that reading goes on past it.
  const arrivedEmpty = !hasBlocks && items.some((item) => item.kind === 'empty');
  useEffect(() => {
    if (hasBlocks || arrivedEmpty) readAloud.resumeAtTop(!hasBlocks);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pageKey, hasBlocks, arrivedEmpty]);

  const showRange = useCallback(
    (range: Range) => {
      const scroller = scrollRef.current;
      if (!scroller) return;
      const top = range.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
      scroller.scrollTop += top - scroller.clientHeight * SHOWN_AT;
      ownScrollTop.current = scroller.scrollTop;
      readAloud.startFrom(range);
    },
    [readAloud],
  );

  useImperativeHandle(
    ref,
    () => ({
      flow: flowRef.current,
      toTop,
      showRange,
      play: readAloud.play,
      pause: readAloud.pause,
      arm: readAloud.arm,
      stop: readAloud.stop,
    }),
    [toTop, showRange, readAloud],
  );

  const onScroll = () => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    lineFocus.onScrolled();
    // The column's own scrolls land where it put them; any other is the reader's.
    if (ownScrollTop.current !== undefined && Math.abs(scroller.scrollTop - ownScrollTop.current) < 1) return;
    ownScrollTop.current = undefined;
    readAloud.userScrolled();
  };

  const onClick = (event: MouseEvent) => {
    if (event.button !== 0) return;
    const selection = window.getSelection();
    if (selection && !selection.isCollapsed) return;
    const point = { x: event.clientX, y: event.clientY };
    let used: boolean;
    if (readAloud.status !== 'idle') {
      readAloud.onTap(point);
      used = true;
    } else used = lineFocus.onTap(point);
    // A click used here does not show or hide the reader's bars.
    if (used) event.stopPropagation();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    lineFocus.onKeyDown(event);
    props.onKeyDown?.(event);
  };

  const fontSize = `${settings.textSize}rem`;
  const right = useControlsRight(scrollRef);
  const grammarOn = anyGrammarAid(settings);
  const targetName = target ? (languages.find((l) => l.code === target)?.name ?? nameOf(target)) : '';

  return (
    <div
      className={['qm-rv-column qm-relative qm-flex qm-min-h-0 qm-min-w-0 qm-flex-1 qm-flex-col', props.className].filter(Boolean).join(' ')}
      onPointerDownCapture={props.onUse}
      onFocusCapture={props.onUse}
      onWheelCapture={props.onUse}
      style={props.inUse ? { boxShadow: 'inset 0 0 0 2px rgb(59 130 246 / 0.7)' } : undefined}
    >
      {controls && (
        <ReaderControls right={right} buttons={props.buttons} closeLabel={props.closeLabel} onClose={props.onClose}>
          {readAloud.button}
          {!absent && <TranslateButton languages={languages} scope={scope} />}
          <GrammarButton lang={readingLang} />
          <ReaderSettingsButton />
        </ReaderControls>
      )}
      <div
        ref={scrollRef}
        role="region"
        aria-label={label}
        tabIndex={0}
        className="qm-rv-scroll qm-relative qm-min-h-0 qm-flex-1"
        onScroll={onScroll}
        onKeyDown={onKeyDown}
        onClick={onClick}
        onDoubleClick={
          props.onTextDoubleClick
            ? () => {
                readAloud.stop();
                props.onTextDoubleClick!();
              }
            : undefined
        }
      >
        <article
          ref={flowRef}
          lang={readingLang}
          className="qm-rv-article"
          data-nouns={settings.nouns || undefined}
          data-verbs={settings.verbs || undefined}
          data-adjectives={settings.adjectives || undefined}
          data-adverbs={settings.adverbs || undefined}
          data-labels={settings.posLabels || undefined}
          data-syllables={settings.syllables || undefined}
          style={{
            maxWidth: `${settings.columnWidth}ch`,
            fontFamily: fontOf(settings.font).family,
            fontSize,
            lineHeight: settings.lineSpacing,
            // Labels above the words need room between the lines.
            ...(grammarOn && settings.posLabels ? { lineHeight: Math.max(settings.lineSpacing, 2) } : {}),
          }}
        >
          {before}
          {(!readAloud.available || grammarOn) && props.onTextLangChange && (
            <div className="qm-rv-page-label qm--mt-3">
              <LanguageLabel lang={textLang} note={props.textLangNote} whose={props.textWhose} codes={languages.map((l) => l.code)} onChange={props.onTextLangChange} />
            </div>
          )}
          {anyTranslated && !writing && (
            <p role="status" className="qm-rv-note qm-flex qm-flex-wrap qm-items-center qm-gap-2">
              <span>{translations.pending ? `Translating into ${targetName}…` : `Translated into ${targetName}`}</span>
              <Button
                type="button"
                variant="link"
                size="sm"
                className="qm-h-auto qm-p-0"
                onClick={() => {
                  updateSettings({ showTranslation: false });
                  setInPlace(new Set());
                }}
              >
                Show the original
              </Button>
            </p>
          )}
          {writing
            ? writing.editor
            : blocks.map((block) => {
                const translation = translations.byKey.get(block.key);
                const translatedHere = translating.includes(block);
                const blockLang = translation ? target : textLang;
                return (
                  <ColumnBlock
                    key={block.key}
                    block={block}
                    labelOf={labelOf}
                    translation={translation}
                    busy={translatedHere && !translation && !translations.error}
                    aids={aids && baseOf(aids.lang) === baseOf(blockLang) ? aids : undefined}
                    lang={blockLang !== readingLang ? blockLang : undefined}
                  />
                );
              })}
          {after}
        </article>
        {!writing && !whole && (
          <SelectionTranslation
            flowRef={flowRef}
            containerRef={scrollRef}
            languages={languages}
            lang={textLang}
            target={target}
            translatedKeys={[...inPlace]}
            onTranslateInPlace={(keys) => setInPlace((current) => new Set([...current, ...keys]))}
            privately={privateText}
            blocks={blocks}
          />
        )}
      </div>
      {lineFocus.band && (
        <div aria-hidden className="qm-pointer-events-none qm-absolute qm-inset-0 qm-overflow-hidden">
          <div className="qm-rv-dim" style={{ top: 0, height: Math.max(0, lineFocus.band.top) }} />
          <div className="qm-rv-dim" style={{ top: lineFocus.band.top + lineFocus.band.height, bottom: 0 }} />
        </div>
      )}
      {readAloud.bar}
      <div role="status" aria-live="polite" className="qm-pointer-events-none qm-absolute qm-inset-x-0 qm-bottom-20 qm-z-30 qm-flex qm-flex-col qm-items-center qm-gap-2 qm-px-4">
        {notices.notices.map((notice) => (
          <div key={notice.id} className="qm-rv-notice qm-pointer-events-auto qm-flex qm-max-w-md qm-items-center qm-gap-3 qm-rounded-lg qm-px-4 qm-py-2.5 qm-text-sm qm-shadow-lg">
            <span className="qm-flex-1">{notice.text}</span>
            {notice.action && (
              <button
                type="button"
                className="qm-font-semibold qm-underline"
                onClick={() => {
                  notices.dismiss(notice.id);
                  notice.action!.run();
                }}
              >
                {notice.action.label}
              </button>
            )}
            <button type="button" className="qm-opacity-80 hover:qm-opacity-100" onClick={() => notices.dismiss(notice.id)}>
              Dismiss
            </button>
          </div>
        ))}
      </div>
    </div>
  );
});
