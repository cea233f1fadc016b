import type { Annotation, TextAnnotation } from '@quillmere/data';
import { AUDIENCE_SAVE_MS, audienceOf, audiencePatch, reviewPatch, type Audience, type SharingPatch } from '../notes/audience';
import { NOTE_SAVE_MS, sameColour } from './highlightRecord';

/** The store's calls the card's saves go through. */
export interface HighlightStore {
  /** Resolves once the store holds the new highlight; rejects when it was refused. */
  add(record: Annotation): Promise<unknown>;
  /** Always with the whole record. */
  update(record: Annotation): Promise<unknown>;
  remove(id: string): Promise<unknown>;
  /** The current version of a highlight in the annotation list. */
  current(id: string): Annotation | undefined;
}

/** What the card's form holds when a save is made from it. */
export interface HighlightForm {
  note: string;
  colour: string;
  audience: Audience;
}

type Change = { text?: string; color?: string } & Partial<SharingPatch>;

interface Timer {
  id: string;
  handle: ReturnType<typeof setTimeout>;
}

/**
 * The card's saves of one reader. Saves of the same highlight can overlap and every save sends the
 * whole record, so each save carries the last note text sent for that highlight and any audience
 * change still waiting, rather than trusting the store's copy, which may be older than the answer
 * to the save before.
 */
export class HighlightSaves {
  private sentText = new Map<string, string>();
  private pendingAudience: (Timer & { patch: Partial<SharingPatch> }) | undefined;
  private noteTimer: Timer | undefined;
  private creating: { id: string; record: Annotation; left?: HighlightForm } | undefined;

  constructor(
    private readonly store: HighlightStore,
    private readonly options: {
      cloudId: () => string | undefined;
      /** A student's note moved to the whole cloud waits for a teacher; the held copy says so at once. */
      isStudent?: () => boolean;
      now?: () => Date;
      /** The highlight made by picking a colour is in the store and the card is still on it. */
      onCreated?(id: string): void;
      /** The add was refused: the card lets its new selection go. */
      onCreateFailed?(id: string): void;
      /** The form as it is now, for the one update that follows a highlight made on the card. */
      currentForm?(): HighlightForm;
    },
  ) {}

  private now() {
    return this.options.now?.() ?? new Date();
  }

  /** The highlight being made from the card, while its add is on its way into the store. */
  get creatingId(): string | undefined {
    return this.creating && !this.creating.left ? this.creating.id : undefined;
  }

  /**
   * Makes a highlight. With `handOff`, once the store holds it the card is told and whatever the
   * form gained meanwhile (a note, another colour, an audience) goes in one update.
   */
  create(record: Annotation, handOff: boolean): Promise<void> {
    this.sentText.set(record.id, (record as TextAnnotation).text ?? '');
    if (handOff) this.creating = { id: record.id, record };
    return this.store.add(record).then(
      () => {
        const creating = this.creating?.id === record.id ? this.creating : undefined;
        if (!creating) return;
        this.creating = undefined;
        if (creating.left) {
          this.sendChangesSince(record, creating.left);
        } else {
          this.options.onCreated?.(record.id);
          const form = this.options.currentForm?.();
          if (form) this.sendChangesSince(record, form);
        }
      },
      () => {
        if (this.creating?.id !== record.id) return;
        this.creating = undefined;
        this.options.onCreateFailed?.(record.id);
      },
    );
  }

  /**
   * The card was left while its new highlight was still being saved: what the form holds then is
   * kept and sent as the one update once the add has come back.
   */
  leaveWhileCreating(form: HighlightForm): void {
    if (this.creating && !this.creating.left) this.creating.left = form;
  }

  private sendChangesSince(created: Annotation, form: HighlightForm) {
    const base = (this.store.current(created.id) ?? created) as TextAnnotation;
    const cloudId = this.options.cloudId();
    const change: Change = {};
    const note = form.note.trim();
    if (note !== (base.text ?? '').trim()) change.text = note;
    if (!sameColour(form.colour, base.color)) change.color = form.colour;
    if (audienceOf(base, cloudId) !== form.audience) Object.assign(change, this.audienceChange(base, form.audience, cloudId));
    if (Object.keys(change).length > 0) void this.persistEdit(created.id, change);
  }

  /**
   * Saves a change of an existing highlight: its current version, then the last note text sent
   * for it, then an audience change still waiting for it (sent now, in this save, since two saves
   * of the whole record may land in either order), then the change.
   */
  persistEdit(id: string, change: Change): Promise<unknown> | undefined {
    const current = this.store.current(id);
    if (!current) return undefined;
    let record = { ...current } as TextAnnotation;
    const sent = this.sentText.get(id);
    if (sent !== undefined) record = { ...record, text: sent };
    if (this.pendingAudience?.id === id) {
      record = { ...record, ...this.pendingAudience.patch };
      clearTimeout(this.pendingAudience.handle);
      this.pendingAudience = undefined;
    }
    const instant = this.now().toISOString();
    record = { ...record, ...change, updated: instant, clientUpdated: instant };
    if (change.text !== undefined) this.sentText.set(id, change.text);
    return this.store.update(record);
  }

  /** The note of an open highlight changed: it is saved 1200 ms after the last change, when it differs from `saved()`. */
  noteChanged(id: string, note: () => string, saved: () => string, onSaved: (text: string) => void): void {
    this.cancelNoteTimer();
    const handle = setTimeout(() => {
      this.noteTimer = undefined;
      const text = note().trim();
      if (text === saved()) return;
      onSaved(text);
      void this.persistEdit(id, { text });
    }, NOTE_SAVE_MS);
    this.noteTimer = { id, handle };
  }

  cancelNoteTimer(): void {
    if (this.noteTimer) clearTimeout(this.noteTimer.handle);
    this.noteTimer = undefined;
  }

  private audienceChange(item: Annotation, audience: Audience, cloudId: string | undefined) {
    return { ...audiencePatch(item, audience, cloudId), ...reviewPatch(item, audience, cloudId, this.options.isStudent?.() ?? false) };
  }

  /** An audience chosen on an existing highlight: sent 1000 ms after the last choice, or with the next save of it. */
  chooseAudience(id: string, audience: Audience): void {
    const current = this.store.current(id);
    if (!current) return;
    const patch = this.audienceChange(current, audience, this.options.cloudId());
    if (this.pendingAudience) clearTimeout(this.pendingAudience.handle);
    const handle = setTimeout(() => this.flushAudience(), AUDIENCE_SAVE_MS);
    this.pendingAudience = { id, patch, handle };
  }

  /** Sends a waiting audience change at once (the card moves on or closes). */
  flushAudience(): void {
    const pending = this.pendingAudience;
    if (pending) void this.persistEdit(pending.id, {});
  }

  /** Deleting a highlight drops what was still waiting to be saved for it. */
  remove(id: string): Promise<unknown> {
    if (this.pendingAudience?.id === id) {
      clearTimeout(this.pendingAudience.handle);
      this.pendingAudience = undefined;
    }
    if (this.noteTimer?.id === id) this.cancelNoteTimer();
    if (this.creating?.id === id) this.creating = undefined;
    this.sentText.delete(id);
    return this.store.remove(id);
  }
}
