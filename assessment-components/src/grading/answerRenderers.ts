import type { AnswerRenderer } from '../elements/types';

const renderers = new Map<string, AnswerRenderer>();

/** Lets a question type show its own answers wherever `AnsweredValueView` shows an answer. */
export function registerAnswerRenderer(type: string, renderer: AnswerRenderer): void {
  renderers.set(type, renderer);
}

export function answerRendererOf(type: string): AnswerRenderer | undefined {
  return renderers.get(type);
}
