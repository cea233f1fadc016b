import { Button } from '@quillmere/ui';
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { placeCard, type CardPlacement } from '../placeCard';
import { blockDomText, offsetIn } from '../screen/blockDom';
import { sentences } from '../segments';
import type { LaidBlock } from '../text/layout';
import { useTranslation } from './queries';
import { reasonOf, type Language } from './translateApi';
import { translateFailureNotice } from './TranslateButton';

/** A selection of more than this many characters is a passage: translated in place, not looked up. */
export const PASSAGE_CHARS = 200;
/** The selection is read this long after it last changed. */
export const SELECTION_SETTLE_MS = 350;

interface Looked {
  text: string;
  sentence?: string;
  passage: boolean;
  keys: string[];
  /** The selection's box, in the container's content coordinates. */
  box: { top: number; bottom: number; left: number; right: number };
}

/** What a settled selection in the column asks the card to show, or none. */
function readSelection(flow: HTMLElement, container: HTMLElement, lang: string): Looked | undefined {
  const selection = window.getSelection();
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return undefined;
  const range = selection.getRangeAt(0);
  const text = selection.toString().trim();
  if (text === '' || !flow.contains(range.startContainer)) return undefined;
  const covered = [...flow.querySelectorAll<HTMLElement>('[data-block]')].filter((el) => range.intersectsNode(el));
  const passage = text.length > PASSAGE_CHARS;
  let sentence: string | undefined;
  const first = range.startContainer.parentElement?.closest<HTMLElement>('[data-block]');
  if (first && !passage) {
    const blockText = blockDomText(first);
    const at = offsetIn(first, range.startContainer, range.startOffset);
    const span = sentences(blockText, lang).find((s) => at >= s.start && at < s.end);
    const whole = span?.text.trim();
    if (whole && whole !== text && whole.includes(text)) sentence = whole;
  }
  const rect = range.getBoundingClientRect();
  const origin = container.getBoundingClientRect();
  const top = rect.top - origin.top + container.scrollTop;
  const left = rect.left - origin.left + container.scrollLeft;
  return {
    text,
    sentence,
    passage,
    keys: covered.map((el) => el.dataset.block!).filter(Boolean),
    box: { top, bottom: top + rect.height, left, right: left + rect.width },
  };
}

/**
 * The card that translates a word or phrase selected in the column, with its sentence, or
 * offers a longer passage to be translated where it is. Shown only while the whole text is not
 * translated: looking translated text up in its own language is no use.
 */
export function SelectionTranslation({
  flowRef,
  containerRef,
  languages,
  lang,
  target,
  translatedKeys,
  onTranslateInPlace,
  privately,
}: {
  flowRef: RefObject<HTMLElement | null>;
  containerRef: RefObject<HTMLElement | null>;
  languages: readonly Language[];
  /** The text's language, for finding sentences. */
  lang: string;
  target: string;
  translatedKeys: readonly string[];
  onTranslateInPlace(keys: string[]): void;
  privately: boolean;
  blocks?: readonly LaidBlock[];
}) {
  const [looked, setLooked] = useState<Looked>();
  const cardRef = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<CardPlacement>();

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onChange = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        const flow = flowRef.current;
        const container = containerRef.current;
        if (!flow || !container) return;
        setLooked(readSelection(flow, container, lang));
      }, SELECTION_SETTLE_MS);
    };
    document.addEventListener('selectionchange', onChange);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('selectionchange', onChange);
    };
  }, [flowRef, containerRef, lang]);

  const texts = !looked || looked.passage ? [] : looked.sentence ? [looked.text, looked.sentence] : [looked.text];
  const translation = useTranslation({ texts, target, enabled: !!looked && !looked.passage && target !== '', privately });

  // Placed once measured, and again as its content arrives and on resize.
  useLayoutEffect(() => {
    const card = cardRef.current;
    const container = containerRef.current;
    if (!looked || !card || !container) return setPlacement(undefined);
    const place = () =>
      setPlacement(
        placeCard({
          selection: looked.box,
          cardHeight: card.scrollHeight,
          containerWidth: container.clientWidth,
          visible: { top: container.scrollTop, bottom: container.scrollTop + container.clientHeight },
        }),
      );
    place();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(place);
    observer.observe(card);
    observer.observe(container);
    return () => observer.disconnect();
  }, [looked, translation.results, translation.error, containerRef]);

  if (!looked) return null;
  const language = languages.find((l) => l.code === target);
  const untranslated = looked.keys.filter((key) => !translatedKeys.includes(key));
  const inPlace =
    target !== '' && untranslated.length > 0 ? (
      <Button
        type="button"
        variant="outline"
        size="sm"
        className="qm-h-auto qm-whitespace-normal qm-py-1.5 qm-text-left"
        onClick={() => {
          window.getSelection()?.removeAllRanges();
          setLooked(undefined);
          onTranslateInPlace(untranslated);
        }}
      >
        {looked.keys.length > 1 ? 'Translate these paragraphs in place' : 'Translate the paragraph in place'}
      </Button>
    ) : null;

  let content;
  if (languages.length === 0) content = <p className="qm-m-0">Translation isn’t available right now.</p>;
  else if (!language) content = <p className="qm-m-0">Choose a language with the Translate button (文A) to translate this.</p>;
  else if (looked.passage) {
    content = (
      <>
        <p className="qm-m-0 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">{language.name}</p>
        <p className="qm-m-0">Translate the selected text where it is, so you can read it, listen to it and use the other tools on it.</p>
        {inPlace}
      </>
    );
  } else if (translation.error) content = <p className="qm-m-0">{translateFailureNotice(reasonOf(translation.error), true)}</p>;
  else {
    const [word, sentence] = translation.results ?? [];
    content = (
      <>
        <p className="qm-m-0 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">{language.name}</p>
        <p className="qm-m-0 qm-text-base qm-font-medium" lang={target}>
          {word ? word.translated : 'Translating…'}
        </p>
        {looked.sentence && (
          <p className="qm-m-0 qm-text-sm qm-text-muted-foreground" lang={target}>
            {sentence ? sentence.translated : 'Translating…'}
          </p>
        )}
        {inPlace}
      </>
    );
  }

  return (
    <div
      ref={cardRef}
      role="dialog"
      aria-label="Translation of the selection"
      className="qm-absolute qm-z-20 qm-flex qm-flex-col qm-gap-2 qm-overflow-y-auto qm-rounded-lg qm-border qm-bg-popover qm-p-3 qm-text-sm qm-text-popover-foreground qm-shadow-lg"
      style={{
        left: placement?.left ?? 0,
        top: placement?.top ?? 0,
        width: placement?.width ?? 288,
        maxHeight: placement?.maxHeight,
        visibility: placement ? 'visible' : 'hidden',
        fontFamily: 'system-ui, sans-serif',
        lineHeight: 1.4,
      }}
      onClick={(event) => event.stopPropagation()}
      onPointerDown={(event) => event.stopPropagation()}
      onMouseUp={(event) => event.stopPropagation()}
    >
      {content}
    </div>
  );
}
