/**
 * Notes written by the older editor carry its emoticons as spans (class "fr-emoticon") whose
 * picture is named by the emoji's code points, e.g. ".../1f468-200d-1f469.svg". They are turned
 * into the emoji themselves.
 */
const PICTURE_NAME = /\/([0-9a-f]{4,6}(?:-[0-9a-f]{4,6})*)\.(?:svg|png)/i;

/** The emoji a picture address names, or "" when it names none (or a code point that cannot exist). */
export function emojiFromImageUrl(text: string | null | undefined): string {
  const match = text ? PICTURE_NAME.exec(text) : null;
  if (!match) return '';
  const points = match[1].split('-').map((group) => parseInt(group, 16));
  if (points.some((point) => point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))) return '';
  return String.fromCodePoint(...points);
}

export function convertOldEmoticons(html: string): string {
  if (!html.includes('fr-emoticon')) return html;
  const doc = new DOMParser().parseFromString(html, 'text/html');
  for (const span of Array.from(doc.querySelectorAll('span.fr-emoticon'))) {
    const own = (span.textContent ?? '').replace(/[\s\u00a0]/g, '');
    const emoji = own || emojiFromImageUrl(span.getAttribute('style'));
    span.replaceWith(doc.createTextNode(emoji));
  }
  return doc.body.innerHTML;
}
