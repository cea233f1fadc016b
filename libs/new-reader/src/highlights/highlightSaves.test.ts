import type { Annotation } from '@quillmere/data';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HighlightSaves, type HighlightForm } from './highlightSaves';
import { newHighlight } from './highlightRecord';

const CLOUD = 'cloud-1';

/**
 * A store whose adds wait until the test lets them through, as a slow server would; updates land
 * at once. `held` is the store's annotation list; `sent` every request in order.
 */
function fakeStore() {
  const held = new Map<string, Annotation>();
  const sent: { verb: string; record?: Annotation; id?: string }[] = [];
  const waiting: { record: Annotation; resolve(): void; reject(): void }[] = [];
  return {
    held,
    sent,
    add(record: Annotation) {
      sent.push({ verb: 'add', record });
      return new Promise<void>((resolve, reject) =>
        waiting.push({ record, resolve: () => (held.set(record.id, record), resolve()), reject }),
      );
    },
    update: async (record: Annotation) => void sent.push({ verb: 'update', record }),
    remove: async (id: string) => void sent.push({ verb: 'delete', id }),
    current: (id: string) => held.get(id),
    /** Lets the oldest add through and waits for what follows it. */
    async answerAdd(ok = true) {
      const next = waiting.shift()!;
      if (ok) next.resolve();
      else next.reject();
      await vi.advanceTimersByTimeAsync(0);
    },
    updates: () => sent.filter((s) => s.verb === 'update').map((s) => s.record!),
  };
}

const snapshot = { text: ' photosynthesis ', pageNumber: 3, rects: [], reference: {} as Element };
const highlight = (fields: Partial<Parameters<typeof newHighlight>[0]> = {}) =>
  newHighlight({
    snapshot,
    userId: 'u1',
    bookId: 'b1',
    bookType: 'PDF',
    cloudId: CLOUD,
    colour: '#FFF100',
    note: '',
    audience: 'private',
    now: new Date('2025-03-01T10:00:00Z'),
    ...fields,
  });

function setUp(form: HighlightForm = { note: '', colour: '#FFF100', audience: 'private' }, isStudent = false) {
  const store = fakeStore();
  const state = { form, created: [] as string[], failed: [] as string[] };
  const saves = new HighlightSaves(store, {
    cloudId: () => CLOUD,
    isStudent: () => isStudent,
    now: () => new Date('2025-03-01T10:00:05Z'),
    onCreated: (id) => state.created.push(id),
    onCreateFailed: (id) => state.failed.push(id),
    currentForm: () => state.form,
  });
  return { store, saves, state };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('a highlight made by picking a colour', () => {
  it('is added once; what the form gains before the store holds it goes in exactly one update', async () => {
    const { store, saves, state } = setUp();
    const record = highlight();
    void saves.create(record, true);
    expect(saves.creatingId).toBe(record.id);
    state.form = { note: '  a note  ', colour: '#0693E3', audience: 'class' };
    await store.answerAdd();

    expect(state.created).toEqual([record.id]);
    expect(store.sent.map((s) => s.verb)).toEqual(['add', 'update']);
    const [update] = store.updates();
    expect(update).toMatchObject({ id: record.id, text: 'a note', color: '#0693E3', visibleInClouds: [CLOUD], visibleToCloudAdmins: [] });
    expect(update.updated).toBe('2025-03-01T10:00:05.000Z');
    expect(update.clientUpdated).toBe(update.updated);
  });

  it('sends no update when nothing changed meanwhile, and none for a colour differing only in case', async () => {
    const { store, saves, state } = setUp();
    void saves.create(highlight(), true);
    state.form = { note: '', colour: '#fff100', audience: 'private' };
    await store.answerAdd();
    expect(store.sent.map((s) => s.verb)).toEqual(['add']);
  });

  it('keeps what the form held when the card is left before the add comes back, and sends it as the one update', async () => {
    const { store, saves, state } = setUp();
    const record = highlight();
    void saves.create(record, true);
    saves.leaveWhileCreating({ note: 'typed before leaving', colour: '#FFF100', audience: 'teachers' });
    // The card has moved on: a later form is not this highlight's.
    state.form = { note: 'another selection', colour: '#EB144C', audience: 'private' };
    expect(saves.creatingId).toBeUndefined();
    await store.answerAdd();

    expect(state.created).toEqual([]);
    expect(store.sent.map((s) => s.verb)).toEqual(['add', 'update']);
    expect(store.updates()[0]).toMatchObject({ text: 'typed before leaving', color: '#FFF100', visibleToCloudAdmins: [CLOUD] });
  });

  it('is let go when the add is refused, with no update', async () => {
    const { store, saves, state } = setUp();
    const record = highlight();
    void saves.create(record, true);
    state.form = { ...state.form, note: 'lost with the refusal' };
    await store.answerAdd(false);
    expect(state.failed).toEqual([record.id]);
    expect(saves.creatingId).toBeUndefined();
    expect(store.updates()).toEqual([]);
  });
});

describe('changes of an existing highlight', () => {
  async function existing(fields: Partial<Annotation> = {}) {
    const setup = setUp();
    const record = { ...highlight(), ...fields } as Annotation;
    setup.store.held.set(record.id, record);
    return { ...setup, record };
  }

  it('sends two audience choices within a second as one save, a second after the last', async () => {
    const { store, saves, record } = await existing();
    saves.chooseAudience(record.id, 'class');
    await vi.advanceTimersByTimeAsync(600);
    saves.chooseAudience(record.id, 'teachers');
    await vi.advanceTimersByTimeAsync(999);
    expect(store.updates()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(store.updates()).toHaveLength(1);
    expect(store.updates()[0]).toMatchObject({ visibleInClouds: [], visibleToCloudAdmins: [CLOUD] });
  });

  it('sends a waiting audience at once when the card moves on, and only once', async () => {
    const { store, saves, record } = await existing();
    saves.chooseAudience(record.id, 'class');
    saves.flushAudience();
    await vi.advanceTimersByTimeAsync(2000);
    expect(store.updates()).toHaveLength(1);
    expect(store.updates()[0].visibleInClouds).toEqual([CLOUD]);
  });

  it('carries a waiting audience into a note save, as one save', async () => {
    const { store, saves, record } = await existing();
    saves.chooseAudience(record.id, 'class');
    void saves.persistEdit(record.id, { text: 'both at once' });
    await vi.advanceTimersByTimeAsync(2000);
    expect(store.updates()).toHaveLength(1);
    expect(store.updates()[0]).toMatchObject({ text: 'both at once', visibleInClouds: [CLOUD] });
  });

  it('saves the note 1200 ms after the last keystroke, and not when it is back to the saved text', async () => {
    const { store, saves, record } = await existing({ text: 'old' });
    let note = 'ne';
    let saved = 'old';
    const type = (text: string) => {
      note = text;
      saves.noteChanged(record.id, () => note, () => saved, (t) => (saved = t));
    };
    type('ne');
    await vi.advanceTimersByTimeAsync(1000);
    type('new ');
    await vi.advanceTimersByTimeAsync(1199);
    expect(store.updates()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(store.updates().map((r) => r.text)).toEqual(['new']);
    type('new');
    await vi.advanceTimersByTimeAsync(1200);
    expect(store.updates()).toHaveLength(1);
  });

  it('puts the last sent note into a later save built from a store copy that is older', async () => {
    const { store, saves, record } = await existing({ text: 'old' });
    void saves.persistEdit(record.id, { text: 'newer' });
    // The store still holds the old text: its answer has not come back.
    void saves.persistEdit(record.id, { color: '#EB144C' });
    expect(store.updates().map((r) => [r.text, r.color])).toEqual([
      ['newer', '#FFF100'],
      ['newer', '#EB144C'],
    ]);
  });

  it('drops the waiting audience and note of a highlight that is deleted', async () => {
    const { store, saves, record } = await existing();
    saves.chooseAudience(record.id, 'class');
    saves.noteChanged(record.id, () => 'typed', () => '', () => {});
    void saves.remove(record.id);
    await vi.advanceTimersByTimeAsync(5000);
    expect(store.sent.map((s) => s.verb)).toEqual(['delete']);
  });
});

describe("a student's note for the whole cloud waits for a teacher from the first save", () => {
  it.each([
    { who: 'a student', isStudent: true, audience: 'class', waits: true },
    { who: 'a student', isStudent: true, audience: 'teachers', waits: false },
    { who: 'a teacher', isStudent: false, audience: 'class', waits: false },
  ] as const)('made by $who for $audience: waits $waits', ({ isStudent, audience, waits }) => {
    expect(highlight({ isStudent, audience }).moderation).toEqual(waits ? { status: 'Pending' } : undefined);
  });

  it.each([
    { how: 'chosen on the card', send: (saves: HighlightSaves, id: string) => saves.chooseAudience(id, 'class') },
    { how: 'left in the form while the add was out', send: (saves: HighlightSaves, id: string) => void saves.persistEdit(id, {}) },
  ])('an existing private note moved to the cloud, $how, is saved waiting', async ({ how, send }) => {
    const { store, saves, state } = setUp({ note: '', colour: '#FFF100', audience: 'class' }, true);
    const record = highlight();
    if (how.startsWith('left')) {
      void saves.create(record, true);
      await store.answerAdd();
    } else {
      store.held.set(record.id, record);
      send(saves, record.id);
      await vi.advanceTimersByTimeAsync(1000);
    }
    expect(state.failed).toEqual([]);
    expect(store.updates()).toHaveLength(1);
    expect(store.updates()[0]).toMatchObject({ visibleInClouds: [CLOUD], moderation: { status: 'Pending' } });
  });
});
