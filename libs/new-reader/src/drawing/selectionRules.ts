import type { OverlayAnnotation } from '@quillmere/data';
import { areaPaint, areaStyleOf } from './areaRules';
import type { AreaShape, AreaStyle } from './session';
import { pathDataFromStrokes, strokesOnPage } from './strokeGeometry';

/** Which palette controls restyle an item. */
export type StyleKind = 'pen' | 'text' | 'area' | 'none';

export function styleKind(type: string): StyleKind {
  if (type === 'Path') return 'pen';
  if (type === 'OverlayText') return 'text';
  if (type === 'Rectangle' || type === 'Circle') return 'area';
  return 'none';
}

const ITEM_NAMES: Record<string, string> = {
  Path: 'Drawing',
  OverlayText: 'Text box',
  Rectangle: 'Highlight',
  Circle: 'Highlight',
  Image: 'Image',
  Media: 'Video',
  HTML: 'Note',
};

/** The item's name in bars and dialogs. */
export function itemName(type: string): string {
  return ITEM_NAMES[type] ?? 'Item';
}

export function hasContentEditor(type: string): boolean {
  return type === 'Image' || type === 'Media' || type === 'HTML';
}

/** A drawing's or a text box's colour, lower-cased. */
export function colourOf(anno: OverlayAnnotation): string | undefined {
  if (anno.type === 'Path') return anno.data.stroke?.toLowerCase();
  if (anno.type === 'OverlayText') return anno.data.fill?.toLowerCase();
  return undefined;
}

export function widthOf(anno: OverlayAnnotation): number | undefined {
  return anno.type === 'Path' && Number.isFinite(anno.data.strokeWidth) ? anno.data.strokeWidth : undefined;
}

/** One palette change of a selected item. */
export type Restyle = { colour: string } | { width: number } | { areaColour: string; areaStyle?: AreaStyle } | { areaShape: AreaShape };

/** The item with the palette change applied, or the item itself when the change is not for its kind. */
export function restyle<T extends OverlayAnnotation>(anno: T, change: Restyle, now: string): T {
  const stamped = <U extends OverlayAnnotation>(item: U): U => ({ ...item, clientUpdated: now });
  const item = anno as OverlayAnnotation;
  if ('colour' in change) {
    if (item.type === 'Path') return stamped({ ...item, data: { ...item.data, stroke: change.colour } }) as T;
    if (item.type === 'OverlayText') return stamped({ ...item, data: { ...item.data, fill: change.colour } }) as T;
    return anno;
  }
  if ('width' in change) {
    if (item.type !== 'Path') return anno;
    const strokes = strokesOnPage(item.data);
    const geometry = strokes.length ? pathDataFromStrokes(strokes, change.width) : {};
    return stamped({ ...item, data: { ...item.data, strokeWidth: change.width, ...geometry } }) as T;
  }
  if (item.type !== 'Rectangle' && item.type !== 'Circle') return anno;
  if ('areaShape' in change) return item.type === change.areaShape ? anno : (stamped({ ...item, type: change.areaShape }) as T);
  const paint = areaPaint(change.areaStyle ?? areaStyleOf(item.data), change.areaColour);
  return stamped({ ...item, data: { ...item.data, ...paint } }) as T;
}
