/*
 * The library's pieces as the guided-tour engine runs them. The engine lives above the home page,
 * so the page writes its pieces in its own copy of the engine's shapes: steps that point inside the
 * tour's cloud ask the page to show it open first, and the step that goes into a book opens the
 * first readable PDF when the user moves on.
 */
import { LIBRARY_AREA, LIBRARY_TOUR_PIECES, type LibraryFacts, type LibraryTarget, type LibraryTourContext, type LibraryTourStep } from '../model/libraryTour';

/** What the library's steps may ask of the page while it shows. */
export interface LibraryTourActions {
  /** Shows the tour's cloud open for the rest of the run, without changing the saved layout. */
  openTourCloud(): void;
  /** Lets the tour's cloud follow the saved layout again. */
  closeTourCloud(): void;
}

interface EngineContext {
  role: string;
  platform: LibraryTourContext['platform'];
  library?: unknown;
}

interface EngineApi {
  hosts: { navigate(route: string): Promise<void>; area<T = unknown>(name: string): T | undefined };
  context: EngineContext;
}

export interface LibraryEngineStep {
  id: string;
  title: string;
  body: string | ((context: EngineContext) => string);
  target?: LibraryTarget;
  fallbackTarget?: LibraryTarget;
  accept?: (element: Element) => boolean;
  waitMs?: number;
  when?: (context: EngineContext) => boolean;
  prepare?: (api: EngineApi) => unknown;
  onNext?: (api: EngineApi) => unknown;
}

export interface LibraryEnginePiece {
  id: string;
  area: typeof LIBRARY_AREA;
  route: '/';
  version: number;
  title: string;
  unlisted?: boolean;
  when?: (context: EngineContext) => boolean;
  steps: LibraryEngineStep[];
  onTourEnd?: (api: EngineApi) => unknown;
}

const appleKeyboard = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad|iPod/i.test(navigator.platform || navigator.userAgent);

/** The engine's context as the library's gates and bodies read it; no facts count as an empty page. */
export function libraryContext(context: EngineContext, apple = appleKeyboard()): LibraryTourContext {
  const facts = (context.library ?? {}) as Partial<LibraryFacts>;
  return {
    role: context.role,
    platform: context.platform,
    apple,
    library: { clouds: facts.clouds ?? 0, books: facts.books ?? 0, ...(facts.firstPdf ? { firstPdf: facts.firstPdf } : {}) },
  };
}

const host = (api: EngineApi) => api.hosts.area<LibraryTourActions>(LIBRARY_AREA);

// The cloud the page shows open for the tour; a step inside it looks only there.
let tourCloudId: string | undefined;

export function setTourCloudId(id: string | undefined): void {
  tourCloudId = id;
}

/** Inside the tour's cloud, or anywhere while the page names none. */
export const inTourCloud = (element: Element) => !tourCloudId || element.closest('[data-cloud-id]')?.getAttribute('data-cloud-id') === tourCloudId;

function engineStep(step: LibraryTourStep): LibraryEngineStep {
  const { opensTourCloud, opensFirstPdf, body, when, ...rest } = step;
  return {
    ...rest,
    body: typeof body === 'function' ? (context) => body(libraryContext(context)) : body,
    ...(when ? { when: (context: EngineContext) => when(libraryContext(context)) } : {}),
    ...(opensTourCloud
      ? {
          accept: inTourCloud,
          prepare: (api: EngineApi) => host(api)?.openTourCloud(),
        }
      : {}),
    ...(opensFirstPdf
      ? {
          onNext: (api: EngineApi) => {
            const route = libraryContext(api.context).library.firstPdf?.route;
            return route ? api.hosts.navigate(route) : undefined;
          },
        }
      : {}),
  };
}

/** The library's pieces, in their order, for the tour registry. */
export const libraryTourPieces: LibraryEnginePiece[] = LIBRARY_TOUR_PIECES.map(({ when, steps, ...piece }) => ({
  ...piece,
  ...(when ? { when: (context: EngineContext) => when(libraryContext(context)) } : {}),
  steps: steps.map(engineStep),
  onTourEnd: (api: EngineApi) => host(api)?.closeTourCloud(),
}));
