import { FIELD_GROUP_TYPE, isDisplayType, isPracticalType } from './elementTypes';

/** What the tree functions read of an element; records straight from the server fit. */
export interface ContentNode {
  id: string;
  type: string;
  content?: readonly ContentNode[];
}

export interface WalkHandlers<N extends ContentNode, R> {
  onDisplayField?: (element: N) => R;
  onPracticalField?: (element: N) => R;
  /** Called after the group's children, with their results; without it those are spliced in. */
  onFieldGroup?: (group: N, childResults: R[]) => R;
}

const isGroup = (node: ContentNode) => node.type === FIELD_GROUP_TYPE;

/** Visits the tree in order and collects what the handlers return. */
export function walkContent<N extends ContentNode, R>(content: readonly N[] | undefined, handlers: WalkHandlers<N, R>): R[] {
  const results: R[] = [];
  for (const element of content ?? []) {
    if (isGroup(element)) {
      const children = walkContent((element.content ?? []) as readonly N[], handlers);
      if (handlers.onFieldGroup) results.push(handlers.onFieldGroup(element, children));
      else results.push(...children);
    } else if (isDisplayType(element.type)) {
      if (handlers.onDisplayField) results.push(handlers.onDisplayField(element));
    } else if (isPracticalType(element.type)) {
      if (handlers.onPracticalField) results.push(handlers.onPracticalField(element));
    }
  }
  return results;
}

/** Every question of the tree, depth first; groups and display elements are left out. */
export function practicalFieldsOf<N extends ContentNode>(content: readonly N[] | undefined): N[] {
  return walkContent<N, N>(content, { onPracticalField: (element) => element });
}

const numbered = (siblings: readonly ContentNode[]) => siblings.filter((node) => !isDisplayType(node.type));

/** The element's number among its non-display siblings, counted from `start`; null when it is not one of them. */
export function questionNumberOf(siblings: readonly ContentNode[], elementId: string, start = 1): string | null {
  const index = numbered(siblings).findIndex((node) => node.id === elementId);
  return index < 0 ? null : String(index + start);
}

/** 0 → "a", 25 → "z", 26 → "aa": the letter of a question inside a group. */
export function letterOf(index: number): string {
  let n = index;
  let text = '';
  do {
    text = String.fromCharCode(97 + (n % 26)) + text;
    n = Math.floor(n / 26) - 1;
  } while (n >= 0);
  return text;
}

/**
 * The number every element of the tree shows: top-level questions and groups count from the
 * starting number; the children of a numbered group carry its number and a letter ("3a", "3b");
 * the only question of a group carries none of its own, the group's number standing for it.
 * Display elements and unnumbered ones are absent.
 */
export function questionNumbers(content: readonly ContentNode[] | undefined, startingQuestionNumber = 1): Map<string, string> {
  const numbers = new Map<string, string>();
  const visitGroup = (group: ContentNode, number: string) => {
    const children = numbered(group.content ?? []);
    if (children.length === 1) {
      const [only] = children;
      if (isGroup(only)) visitGroup(only, number);
      return;
    }
    children.forEach((child, index) => {
      const childNumber = number + letterOf(index);
      numbers.set(child.id, childNumber);
      if (isGroup(child)) visitGroup(child, childNumber);
    });
  };
  for (const element of numbered(content ?? [])) {
    const number = questionNumberOf(content ?? [], element.id, startingQuestionNumber)!;
    numbers.set(element.id, number);
    if (isGroup(element)) visitGroup(element, number);
  }
  return numbers;
}

/** Whole marks as they are; any other number to at most two decimals. */
export function formatMarks(marks: number): string {
  if (!Number.isFinite(marks) || Number.isInteger(marks)) return String(marks);
  return String(Math.round((marks + Number.EPSILON) * 100) / 100);
}
