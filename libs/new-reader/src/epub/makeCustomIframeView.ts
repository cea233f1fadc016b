import { DragGesture } from '@use-gesture/vanilla';
import { loadedEpubRenderer, type EpubRenderer } from './renderer';
import { swipeTurn, type PageTurn } from './gestures';

export interface FrameTap {
  /** The tap's x in the frame's document. */
  x: number;
  /** Where the tap lies in the reader's window. */
  clientX: number;
  clientY: number;
  frame: HTMLIFrameElement;
}

export interface CustomIframeViewOptions {
  onTap(tap: FrameTap): void;
  onSwipe(turn: PageTurn): void;
  onKeyUp(event: KeyboardEvent): void;
  onBeforeDisplay?(frame: HTMLIFrameElement): void;
  /** The reader's font faces, as style rules for the frame. */
  fontFaces(): string;
  customTextSelection(): boolean;
  setCustomTextSelection(on: boolean): void;
  /** Whether swipes are recognised (touch screens). */
  touchDevice(): boolean;
}

/** The frame view's members the reader uses; the renderer's class has no types of its own. */
interface RendererFrameView {
  iframe?: HTMLIFrameElement;
  element: HTMLElement;
  document?: Document;
  window?: Window;
  settings: { method?: string };
  onLoad(event: Event, loading: Deferred): void;
  display(request?: unknown): Promise<unknown>;
  destroy(): void;
}

interface Deferred {
  promise: Promise<unknown>;
  resolve(value?: unknown): void;
  reject(reason?: unknown): void;
}

function deferred(): Deferred {
  const d = {} as Deferred;
  d.promise = new Promise((resolve, reject) => {
    d.resolve = resolve;
    d.reject = reject;
  });
  return d;
}

const END_EVENTS = new Set(['pointerup', 'touchend', 'mouseup']);
const FONTS_STYLE_ID = 'qm-reader-fonts';
const NO_SELECT_STYLE_ID = 'qm-no-native-selection';
const NO_SELECT_RULES = '* { -webkit-user-select: none !important; user-select: none !important; -webkit-touch-callout: none !important; }';

function setStyle(doc: Document, id: string, css: string | undefined) {
  const present = doc.getElementById(id);
  if (css === undefined) {
    present?.remove();
    return;
  }
  if (present) return;
  const style = doc.createElement('style');
  style.id = id;
  style.textContent = css;
  (doc.head ?? doc.documentElement).appendChild(style);
}

/**
 * The renderer's frame view with the reader's own behaviour in every section frame: its fonts,
 * taps and (on touch screens) swipes that turn pages, key presses for the reader, and the switch
 * between the web view's text selection (mouse) and the reader's own (touch and pen).
 */
export function makeCustomIframeView(options: CustomIframeViewOptions, renderer: EpubRenderer | undefined = loadedEpubRenderer()) {
  if (!renderer) throw new Error('The EPUB renderer is not loaded yet.');
  const Base = renderer.IframeView as unknown as new (section: unknown, settings: Record<string, unknown>) => RendererFrameView;

  return class CustomIframeView extends Base {
    private teardown: (() => void) | undefined;

    load(contents: string): Promise<unknown> {
      const loading = deferred();
      const frame = this.iframe;
      if (!frame) {
        loading.reject(new Error('No Iframe Available'));
        return loading.promise;
      }
      // Attached before the content is written: writing may fire the load at once.
      frame.onload = (event) => this.onLoad(event, loading);
      if (this.settings.method === 'srcdoc') {
        frame.srcdoc = contents;
        this.element.appendChild(frame);
      } else {
        this.element.appendChild(frame);
        const doc = frame.contentDocument;
        if (!doc) {
          loading.reject(new Error('No Document Available'));
          return loading.promise;
        }
        doc.open();
        doc.write(contents);
        doc.close();
      }
      return loading.promise;
    }

    override display(request?: unknown): Promise<unknown> {
      return super.display(request).then((view) => {
        this.setUp();
        return view;
      });
    }

    override destroy(): void {
      this.teardown?.();
      this.teardown = undefined;
      super.destroy();
    }

    private setUp(): void {
      this.teardown?.();
      const doc = this.document;
      const win = this.window;
      const frame = this.iframe;
      if (!doc || !win || !frame) return;

      // Sideways pans come to the reader as pointer moves (swipes turn pages); the browser keeps
      // vertical scrolling and pinch zoom.
      setStyle(doc, FONTS_STYLE_ID, `${options.fontFaces()}\nhtml { touch-action: pan-y pinch-zoom; }`);
      const showSelectionMode = () => setStyle(doc, NO_SELECT_STYLE_ID, options.customTextSelection() ? NO_SELECT_RULES : undefined);
      showSelectionMode();

      const onPointerDown = (event: PointerEvent) => {
        const custom = event.pointerType === 'touch' || event.pointerType === 'pen';
        if (custom !== options.customTextSelection()) options.setCustomTextSelection(custom);
        setStyle(doc, NO_SELECT_STYLE_ID, custom ? NO_SELECT_RULES : undefined);
      };
      doc.addEventListener('pointerdown', onPointerDown, true);

      const gesture = new DragGesture(
        doc.documentElement,
        (state) => {
          const event = state.event as PointerEvent;
          // A tap never becomes an intentional drag, so it has no last step: it ends on the release.
          if (state.tap && END_EVENTS.has(event.type)) {
            const box = frame.getBoundingClientRect();
            options.onTap({ x: event.clientX, clientX: box.left + event.clientX, clientY: box.top + event.clientY, frame });
            return;
          }
          if (!state.last) return;
          if (event.pointerType === 'touch' && options.touchDevice()) {
            const turn = swipeTurn(state.movement[0]);
            if (turn) options.onSwipe(turn);
          }
        },
        { filterTaps: true, window: win, pointer: { capture: false } },
      );

      const onKeyUp = (event: KeyboardEvent) => options.onKeyUp(event);
      win.addEventListener('keyup', onKeyUp);
      options.onBeforeDisplay?.(frame);

      this.teardown = () => {
        doc.removeEventListener('pointerdown', onPointerDown, true);
        win.removeEventListener('keyup', onKeyUp);
        gesture.destroy();
      };
    }
  };
}
