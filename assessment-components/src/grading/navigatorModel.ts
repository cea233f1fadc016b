import { FIELD_GROUP_TYPE, isPracticalType, questionNumbers, type ContentNode } from '../model';
import { judgementOf, type JudgedElement } from './judgement';

export type NavigatorStatus = 'notSelected' | 'unmarked' | 'satisfactory' | 'notYetSatisfactory';
export type FrameStatus = 'neutral' | 'satisfactory' | 'notYetSatisfactory';

export const navigatorStatusWords: Record<NavigatorStatus, string> = {
  notSelected: 'Not selected',
  unmarked: 'Unmarked',
  satisfactory: 'Satisfactory',
  notYetSatisfactory: 'Not Yet Satisfactory',
};

export interface NavigatorButton {
  id: string;
  /** The question's number as its header shows it ("3", "3a"). */
  number: string;
  /** What the button shows: the number, or inside a frame the letters after the group's number. */
  label: string;
  status: NavigatorStatus;
  tooltip: string;
  accessibleName: string;
}

export type NavigatorEntry =
  | { kind: 'question'; button: NavigatorButton }
  | { kind: 'group'; id: string; number: string; status: FrameStatus; buttons: NavigatorButton[] };

type NavigatorNode = ContentNode & JudgedElement;

export interface NavigatorInput {
  elements: readonly NavigatorNode[];
  /** The question's marks as the form holds them now. */
  marksOf: (questionId: string) => number | null | undefined;
  /** The questions the student did not choose. */
  unchosenIds?: ReadonlySet<string>;
  startingQuestionNumber?: number;
}

const button = (id: string, number: string, label: string, status: NavigatorStatus): NavigatorButton => {
  const words = navigatorStatusWords[status];
  return { id, number, label, status, tooltip: `Question ${number}: ${words}`, accessibleName: `Question ${number} - ${words}` };
};

/** Green when every chosen question is satisfactory, red when any is not, neutral until then. */
export function frameStatus(statuses: readonly NavigatorStatus[]): FrameStatus {
  const chosen = statuses.filter((status) => status !== 'notSelected');
  if (chosen.includes('notYetSatisfactory')) return 'notYetSatisfactory';
  if (chosen.length > 0 && chosen.every((status) => status === 'satisfactory')) return 'satisfactory';
  return 'neutral';
}

/**
 * The navigator's buttons, one per question in content order, numbered as the questions' headers
 * are: a group's questions are framed under the group's number when it holds several, and a
 * group that holds only display elements still takes its number, as it does above the questions.
 */
export function navigatorEntries({ elements, marksOf, unchosenIds = new Set(), startingQuestionNumber = 1 }: NavigatorInput): NavigatorEntry[] {
  const numbers = questionNumbers(elements, startingQuestionNumber);
  const statusOf = (question: NavigatorNode): NavigatorStatus =>
    unchosenIds.has(question.id) ? 'notSelected' : judgementOf(marksOf(question.id), question);
  const entries: NavigatorEntry[] = [];
  for (const element of elements) {
    const number = numbers.get(element.id);
    if (number === undefined) continue;
    if (element.type !== FIELD_GROUP_TYPE) {
      if (isPracticalType(element.type)) entries.push({ kind: 'question', button: button(element.id, number, number, statusOf(element)) });
      continue;
    }
    // A question without a number of its own stands for the nearest numbered group above it.
    const questions: Array<{ question: NavigatorNode; number: string }> = [];
    const visit = (group: NavigatorNode, inherited: string) => {
      for (const child of (group.content ?? []) as NavigatorNode[]) {
        const own = numbers.get(child.id) ?? inherited;
        if (child.type === FIELD_GROUP_TYPE) visit(child, own);
        else if (isPracticalType(child.type)) questions.push({ question: child, number: own });
      }
    };
    visit(element, number);
    if (questions.length === 0) continue;
    if (questions.length === 1) {
      const [{ question, number: only }] = questions;
      entries.push({ kind: 'question', button: button(question.id, only, only, statusOf(question)) });
      continue;
    }
    const buttons = questions.map(({ question, number: full }) => {
      const letters = full.startsWith(number) ? full.slice(number.length) : full;
      return button(question.id, full, letters || full, statusOf(question));
    });
    entries.push({ kind: 'group', id: element.id, number, status: frameStatus(buttons.map((entry) => entry.status)), buttons });
  }
  return entries;
}

export interface BoxOnScreen {
  id: string;
  top: number;
  bottom: number;
}

/** The question nearest the middle of the window: the one holding it, else the closest edge; the first on a tie. */
export function questionNearestMiddle(boxes: readonly BoxOnScreen[], viewportHeight: number): string | undefined {
  const middle = viewportHeight / 2;
  let best: { id: string; distance: number } | undefined;
  for (const box of boxes) {
    const distance = middle < box.top ? box.top - middle : middle > box.bottom ? middle - box.bottom : 0;
    if (!best || distance < best.distance) best = { id: box.id, distance };
  }
  return best?.id;
}

/** Where to scroll the page to show a question: its top 20 pixels below the window's top when it is taller than the window, else centred. */
export function scrollTopToShow(documentTop: number, height: number, viewportHeight: number): number {
  const top = height > viewportHeight ? documentTop - 20 : documentTop - (viewportHeight - height) / 2;
  return Math.max(0, top);
}
