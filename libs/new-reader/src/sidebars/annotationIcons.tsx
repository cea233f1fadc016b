import { Circle, Cloud, Code, Film, Image, MessageSquareText, PenLine, Square, Type, type LucideIcon } from 'lucide-react';

/** The icon of each annotation type, as the lists and the filter show it. */
export const ANNOTATION_ICONS: Readonly<Record<string, LucideIcon>> = {
  Path: PenLine,
  Rectangle: Square,
  Circle,
  OverlayText: Type,
  Image,
  Media: Film,
  HTML: Code,
  Text: MessageSquareText,
};

/** The icon of an annotation's type; a note without a type is a text note, an unknown type a cloud. */
export function IconOfAnnotation({ type, className }: { type: string | undefined; className?: string }) {
  const Icon = ANNOTATION_ICONS[type ?? 'Text'] ?? Cloud;
  return <Icon aria-hidden className={className} />;
}
