import { useMemo } from 'react';
import type { OverlayTextAnnotation } from '@quillmere/data';
import { sanitizeTextBoxHtml } from '../sanitize';
import { ScaleWithPageContainer } from './ScaleWithPageContainer';
import type { ViewerSize } from './ShapeViewers';

/**
 * The look of a text box's content, the same while it is typed and after: no margins on
 * paragraphs and list items, lists indented 1.25 rem with their markers.
 */
export const TEXT_BOX_CONTENT_CLASS =
  '[&_p]:qm-m-0 [&_li]:qm-m-0 [&_ul]:qm-m-0 [&_ol]:qm-m-0 [&_ul]:qm-pl-5 [&_ol]:qm-pl-5 [&_ul]:qm-list-disc [&_ol]:qm-list-decimal';

const hasText = (html: string) => html.replace(/<[^>]*>/g, '').replace(/&nbsp;|\u00a0/g, '').trim() !== '';

/** A text box, read only: its cleaned HTML in the item's font and colour, clipped to its box. */
export function OverlayTextViewer({ data, width, height, scale }: ViewerSize & { data: OverlayTextAnnotation['data'] }) {
  const html = useMemo(() => sanitizeTextBoxHtml(typeof data.text === 'string' ? data.text : ''), [data.text]);
  const empty = !hasText(html);
  return (
    <ScaleWithPageContainer width={width} height={height} scale={scale} scaleWithPage={data.scaleWithPage}>
      {(w, h) => (
        <div
          data-text-box-content
          className={TEXT_BOX_CONTENT_CLASS}
          style={{
            width: w,
            height: h,
            overflow: 'hidden',
            pointerEvents: 'none',
            color: data.fill,
            fontFamily: data.fontFamily,
            fontSize: data.fontSize,
            fontWeight: data.fontWeight,
            lineHeight: data.lineHeight,
            wordBreak: data.wordBreak,
            overflowWrap: data.overflowWrap,
            textAlign: data.textAlign,
            opacity: empty ? 0.5 : undefined,
          }}
          {...(empty ? { children: 'Enter Text' } : { dangerouslySetInnerHTML: { __html: html } })}
        />
      )}
    </ScaleWithPageContainer>
  );
}
