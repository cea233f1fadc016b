import type { ReactNode } from 'react';
import { entryPieceId, getTour, getTourPiece } from './registry';
import type { PlannedStep, TourArea, TourContext, TourDetour, TourEntry, TourGate, TourIntroOutro, TourStep } from './types';

/** A gate that throws counts as false. */
export function passes(gate: TourGate | undefined, context: TourContext): boolean {
  if (!gate) return true;
  try {
    return gate(context) === true;
  } catch {
    return false;
  }
}

/** Works out a body given as a function; one that throws shows nothing. */
export function resolveBody(body: TourStep['body'], context: TourContext): ReactNode {
  if (typeof body !== 'function') return body;
  try {
    return body(context);
  } catch {
    return null;
  }
}

export interface PlanOptions {
  context: TourContext;
  /** Whether an area's host is mounted now. */
  mounted: (area: TourArea) => boolean;
}

const introStep = (item: TourIntroOutro): TourStep => ({ id: item.id, title: item.title, body: item.body, ifMissing: 'centre' });

function planEntries(entries: readonly TourEntry[], options: PlanOptions, prefix: string, withDetours: boolean): PlannedStep[] {
  const { context } = options;
  const planned: PlannedStep[] = [];
  for (const entry of entries) {
    const piece = getTourPiece(entryPieceId(entry));
    if (!piece) continue;
    const spec = typeof entry === 'string' ? undefined : entry;
    if (spec?.when && !passes(spec.when, context)) continue;
    const hostArea = piece.host ?? piece.area;
    const keep = !!spec?.when && !options.mounted(hostArea);
    if (!keep && !passes(piece.when, context)) continue;
    const steps = spec?.steps ? piece.steps.filter((step) => spec.steps!.includes(step.id)) : piece.steps;
    for (const step of steps) {
      if (!keep && !passes(step.when, context)) continue;
      const key = `${prefix}${piece.id}:${step.id}`;
      const detour = withDetours ? spec?.detours?.[step.id] : undefined;
      planned.push({
        key,
        pieceId: piece.id,
        area: piece.area,
        step,
        route: piece.route,
        ...(keep ? { pieceWhen: piece.when, kept: true } : { body: resolveBody(step.body, context) }),
        ...(detour ? { detour } : {}),
      });
    }
  }
  return planned;
}

/** The steps of a detour, keyed under the step that offers it. */
export function planDetour(from: string, detour: TourDetour, options: PlanOptions): PlannedStep[] {
  return planEntries(detour.pieces, options, `${from}>`, false).map((step) => ({ ...step, inDetour: { from, detour } }));
}

/**
 * The steps of a run of a tour (or of one piece, by its id), planned before it starts so that the
 * counts are right from the first card. Gates of areas not mounted now are kept for later. A plan
 * without any step from pieces is empty: a welcome or closing card never shows alone.
 */
export function planRun(id: string, options: PlanOptions): PlannedStep[] {
  const { context } = options;
  const tour = getTour(id);
  if (!tour) return getTourPiece(id) ? planEntries([id], options, '', false) : [];
  const body = planEntries(tour.pieces, options, '', true);
  if (!body.length) return [];
  const plan: PlannedStep[] = [];
  if (tour.intro && passes(tour.intro.when, context)) {
    plan.push({ key: `intro:${tour.intro.id}`, step: introStep(tour.intro), body: resolveBody(tour.intro.body, context) });
  }
  plan.push(...body);
  if (tour.outro && passes(tour.outro.when, context)) {
    plan.push({ key: `outro:${tour.outro.id}`, step: introStep(tour.outro) });
  }
  return plan;
}

/** Card numbering: the tour's own shown steps (not passed over, not in a detour); a detour counts its own. */
export function stepCount(steps: readonly PlannedStep[], index: number, skipped: ReadonlySet<number>): { n: number; count: number } {
  const current = steps[index];
  const from = current?.inDetour?.from;
  const counted = steps
    .map((step, i) => ({ step, i }))
    .filter(({ step, i }) => !skipped.has(i) && (from ? step.inDetour?.from === from : !step.inDetour));
  const n = counted.findIndex(({ i }) => i === index) + 1;
  return { n, count: counted.length };
}
