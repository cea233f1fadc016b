import { memo, type ReactNode } from 'react';
import { blockText as taggedText, partStarts, pieces, type Piece } from '../grammar/grammarText';
import type { GrammarTools } from '../grammar/useGrammarTools';
import type { LaidBlock, LaidPart } from '../text/layout';
import { runsText } from '../text/runs';
import type { Translation } from '../translate/translateApi';

export interface BlockAids extends GrammarTools {
  /** The language the aids are for; a block in another language shows none. */
  lang: string;
}

function Marker({ label }: { label: string }) {
  return (
    <span data-page-marker="" className="qm-rv-marker" aria-label={`Page ${label}`}>
      Page {label}
    </span>
  );
}

function Pieces({ text, base, aids, tagged }: { text: string; base: number; aids?: BlockAids; tagged: ReturnType<NonNullable<BlockAids['tag']>> }) {
  if (!aids) return <>{text}</>;
  const out: ReactNode[] = [];
  pieces(text, base, tagged, aids.syllabify).forEach((piece: Piece, i) => {
    if (!piece.word || (!piece.pos && !piece.syllables)) {
      out.push(piece.text);
      return;
    }
    out.push(
      <span key={i} data-pos={piece.pos} data-word="">
        {piece.syllables
          ? piece.syllables.map((syllable, s) => (
              <span key={s} data-syl={s > 0 ? '' : undefined}>
                {syllable}
              </span>
            ))
          : piece.text}
      </span>,
    );
  });
  return <>{out}</>;
}

/** A part's text, cut where a page marker falls inside it: after the first word of a word rejoined across the break. */
function partContent(part: LaidPart, index: number, label: string, text: string, base: number, aids: BlockAids | undefined, tagged: ReturnType<NonNullable<BlockAids['tag']>>) {
  if (index === 0) return <Pieces text={text} base={base} aids={aids} tagged={tagged} />;
  if (part.join === 'hyphen') {
    const cut = text.search(/\s/);
    const word = cut < 0 ? text : text.slice(0, cut);
    return (
      <>
        <Pieces text={word} base={base} aids={aids} tagged={tagged} />
        <Marker label={label} />
        <Pieces text={text.slice(word.length)} base={base + word.length} aids={aids} tagged={tagged} />
      </>
    );
  }
  return (
    <>
      {' '}
      <Marker label={label} />
      <Pieces text={text} base={base} aids={aids} tagged={tagged} />
    </>
  );
}

export interface ColumnBlockProps {
  block: LaidBlock;
  labelOf(page: number): string;
  translation?: Translation;
  /** The block's translation is still on its way. */
  busy: boolean;
  aids?: BlockAids;
  /** The language the block's text is in as shown. */
  lang?: string;
}

/**
 * One heading or paragraph of the column, marked with its key. Its text goes in as text, never
 * as markup; a page break inside it shows a small marker, and a translated block carries its
 * markers at its end.
 */
function ColumnBlockView({ block, labelOf, translation, busy, aids, lang }: ColumnBlockProps) {
  const Tag = block.kind === 'heading' ? 'h2' : 'p';
  const breaks = block.parts.slice(1).map((part) => labelOf(part.page));
  let content: ReactNode;
  if (translation) {
    const tagged = aids?.tag?.(translation.translated) ?? [];
    content = (
      <>
        <Pieces text={translation.translated} base={0} aids={aids} tagged={tagged} />
        {breaks.map((label, i) => (
          <span key={i}>
            {' '}
            <Marker label={label} />
          </span>
        ))}
      </>
    );
  } else {
    const text = taggedText(block.parts);
    const tagged = aids?.tag?.(text) ?? [];
    const starts = partStarts(block.parts);
    content = block.parts.map((part, i) => (
      <span key={i} data-part={i}>
        {partContent(part, i, labelOf(part.page), runsText(part.runs), starts[i], aids, tagged)}
      </span>
    ));
  }
  return (
    <Tag data-block={block.key} lang={lang} aria-busy={busy || undefined} className={busy ? 'qm-rv-busy' : undefined}>
      {content}
    </Tag>
  );
}

const sameParts = (a: readonly LaidPart[], b: readonly LaidPart[]) =>
  a.length === b.length &&
  a.every(
    (part, i) =>
      part.page === b[i].page &&
      part.join === b[i].join &&
      part.runs.length === b[i].runs.length &&
      part.runs.every((run, r) => run.text === b[i].runs[r].text && run.item === b[i].runs[r].item && run.start === b[i].runs[r].start),
  );

/** Laying the pages out again makes new items; a block is drawn again only when what it shows changed. */
export const ColumnBlock = memo(
  ColumnBlockView,
  (before, after) =>
    before.block.kind === after.block.kind &&
    before.block.key === after.block.key &&
    sameParts(before.block.parts, after.block.parts) &&
    before.translation?.translated === after.translation?.translated &&
    before.busy === after.busy &&
    before.aids === after.aids &&
    before.lang === after.lang &&
    before.block.parts.every((part) => before.labelOf(part.page) === after.labelOf(part.page)),
);
