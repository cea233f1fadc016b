import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { Toaster } from '@quillmere/ui';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../elements/index';
import type { ElementInstance } from '../elements/types';
import type { AttemptAnswer, QuillmereAttempt } from '../model';
import type { AttemptUpdates } from '../screens/types';
import { useAttemptStore } from '../screens/useAttemptStore';
import { FormSubmitComponent } from './FormSubmitComponent';

const question = (id: string, type: string, extra: Record<string, unknown> = {}): ElementInstance => ({
  id,
  type,
  extraAttributes: { labelHtml: `<p>${id}</p>`, required: true, ...extra },
  passMark: 1,
  maxMarks: 1,
  gradeContribution: 1,
});

const CONTENT: ElementInstance[] = [question('name', 'TextField'), question('count', 'NumberField'), question('carried', 'TextField'), question('level', 'SliderField', { required: false })];

/** A server holding one attempt: every read is a copy; writes can be held back or refused. */
function fakeServer(answers: AttemptAnswer[] = []) {
  let attempt: QuillmereAttempt = { id: 'att', assessmentId: 'x', studentUserId: 'sam', answers, submitted: false, isMarkingComplete: false, canRetry: false, moodleUserId: 0, content: [], notes: null } as QuillmereAttempt;
  const log: string[] = [];
  const writes: AttemptUpdates[] = [];
  let hold: Promise<void> | undefined;
  let failNext = false;
  return {
    log,
    writes,
    get attempt() {
      return attempt;
    },
    edit(change: (held: QuillmereAttempt) => QuillmereAttempt) {
      attempt = change(attempt);
    },
    holdWrites() {
      let release!: () => void;
      hold = new Promise((resolve) => (release = resolve));
      return () => {
        hold = undefined;
        release();
      };
    },
    failNextWrite() {
      failNext = true;
    },
    get: async () => {
      log.push('GET');
      return structuredClone(attempt);
    },
    patch: async (_id: string, changes: AttemptUpdates) => {
      log.push('PATCH');
      writes.push(changes);
      if (hold) await hold;
      if (failNext) {
        failNext = false;
        throw new Error('Failed to update attempt (500)');
      }
      attempt = { ...attempt, ...changes } as QuillmereAttempt;
      log.push('PATCH done');
      return undefined;
    },
  };
}

type Server = ReturnType<typeof fakeServer>;

function Harness({ server, onNavigate }: { server: Server; onNavigate?: () => void }) {
  const store = useAttemptStore({ queryKey: ['attempts', 'att'], singleAttemptQueryFn: server.get, currentAttemptId: 'att', updateFn: server.patch });
  return <FormSubmitComponent content={CONTENT} updateAttemptMutation={store.mutation} attemptId="att" currentAttempt={store.currentAttempt} onNavigate={onNavigate} />;
}

async function mount(server: Server, onNavigate?: () => void) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = render(
    <QueryClientProvider client={client}>
      <Harness server={server} onNavigate={onNavigate} />
      <Toaster />
    </QueryClientProvider>,
  );
  await act(() => vi.advanceTimersByTimeAsync(50));
  return { ...view, client };
}

const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const input = (id: string) => within(document.querySelector(`[data-question-id="${id}"]`) as HTMLElement).getByRole(id === 'count' ? 'spinbutton' : 'textbox');
const type = (id: string, value: string) => fireEvent.change(input(id), { target: { value } });
const saved = (server: Server, contentId: string) => server.attempt.answers.find((answer) => answer.contentId === contentId);
const status = () => document.querySelector('[data-save-state]')?.getAttribute('data-save-state');

beforeEach(() => {
  vi.useFakeTimers();
  window.__hasHydratedAttempt = false;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// The first render loads every question type's module, which takes seconds on a busy machine.
describe('the form saving as the student works', { timeout: 30_000 }, () => {
  it('sends one save per burst of typing, each reading the attempt from the server first', async () => {
    const server = fakeServer();
    await mount(server);
    expect(window.__hasHydratedAttempt).toBe(true);
    // The slider's starting value is in the form without a save.
    expect(server.log).toEqual(['GET']);
    type('name', 'h');
    await wait(400);
    type('name', 'ho');
    await wait(400);
    type('count', '5');
    await wait(999);
    expect(server.log).toEqual(['GET']);
    await wait(50);
    expect(server.log).toEqual(['GET', 'GET', 'PATCH', 'PATCH done']);
    expect(server.writes[0].submitted).toBe(false);
    expect(saved(server, 'name')?.answer).toBe('ho');
    expect(saved(server, 'count')?.answer).toBe(5);
    expect(saved(server, 'level')?.answer).toBe(50);
    expect(status()).toBe('saved');
  });

  it('keeps what the trainer wrote on the server between two saves', async () => {
    const server = fakeServer();
    await mount(server);
    type('name', 'first');
    await wait(1100);
    server.edit((held) => ({ ...held, answers: held.answers.map((answer) => (answer.contentId === 'name' ? { ...answer, notes: '<p>Good</p>' } : answer)) }));
    type('name', 'second');
    await wait(1100);
    expect(saved(server, 'name')).toMatchObject({ answer: 'second', notes: '<p>Good</p>' });
  });

  it('runs exactly one more save after a slow one, with the latest text, and never two at once', async () => {
    const server = fakeServer();
    await mount(server);
    const release = server.holdWrites();
    type('name', 'one');
    await wait(1100);
    type('name', 'two');
    await wait(1100);
    type('name', 'three');
    await wait(1100);
    expect(server.log.filter((entry) => entry === 'PATCH')).toHaveLength(1);
    release();
    await wait(100);
    expect(server.log.slice(1)).toEqual(['GET', 'PATCH', 'PATCH done', 'GET', 'PATCH', 'PATCH done']);
    expect(saved(server, 'name')?.answer).toBe('three');
  });

  it('keeps typing done during a save, and never fills the form again from the copies read after it', async () => {
    const server = fakeServer();
    const { client } = await mount(server);
    const release = server.holdWrites();
    type('name', 'before the save');
    await wait(1100);
    type('name', 'typed while it ran');
    release();
    await wait(50);
    await act(() => client.invalidateQueries());
    await wait(50);
    expect((input('name') as HTMLInputElement).value).toBe('typed while it ran');
  });

  it('shows a failed save, keeps the values, does not retry by itself, and retries when asked', async () => {
    const server = fakeServer();
    await mount(server);
    server.failNextWrite();
    type('name', 'kept');
    await wait(1100);
    expect(status()).toBe('failed');
    await wait(10_000);
    expect(server.log.filter((entry) => entry === 'PATCH')).toHaveLength(1);
    expect((input('name') as HTMLInputElement).value).toBe('kept');
    fireEvent.click(screen.getByRole('button', { name: 'Retry saving' }));
    await wait(100);
    expect(saved(server, 'name')?.answer).toBe('kept');
    expect(status()).toBe('saved');
  });

  it('saves a change still waiting when the form goes away', async () => {
    const server = fakeServer();
    const { unmount } = await mount(server);
    type('name', 'leaving now');
    await wait(200);
    unmount();
    await wait(100);
    expect(saved(server, 'name')?.answer).toBe('leaving now');
  });

  it('shows a carried-over answer read-only and saves it back as carried over', async () => {
    const server = fakeServer([{ id: 'c', contentId: 'carried', answer: 'from before', marks: 1, isAutofilled: true }]);
    await mount(server);
    const carried = document.querySelector('[data-question-id="carried"]') as HTMLElement;
    expect(within(carried).queryByRole('textbox')).toBeNull();
    type('name', 'x');
    await wait(1100);
    expect(saved(server, 'carried')).toMatchObject({ answer: 'from before', isAutofilled: true });
  });

  it('sends no save once the attempt was handed in elsewhere', async () => {
    const server = fakeServer();
    await mount(server);
    server.edit((held) => ({ ...held, submitted: true }));
    type('name', 'too late');
    await wait(1100);
    expect(server.writes).toEqual([]);
  });
});

describe('handing the attempt in', { timeout: 30_000 }, () => {
  const fillAll = () => {
    type('name', 'Sam');
    type('count', '3');
    type('carried', 'yes');
  };

  it('refuses while answers are missing and says so', async () => {
    const server = fakeServer();
    await mount(server);
    fireEvent.click(screen.getByRole('button', { name: 'Submit Online Assessment' }));
    await wait(50);
    expect(screen.getByText('Please fix the validation errors before submitting')).toBeInTheDocument();
    expect(document.querySelector('[data-question-id="name"]')?.getAttribute('data-invalid')).toBe('true');
    expect(server.writes.some((write) => write.submitted)).toBe(false);
  });

  it('cancels the pending save and its follow-up, waits for the running one, and writes last', async () => {
    const server = fakeServer();
    const navigate = vi.fn();
    await mount(server, navigate);
    fillAll();
    const release = server.holdWrites();
    await wait(1100);
    type('name', 'Sam Student');
    await wait(1100);
    type('name', 'Sam Student!');
    fireEvent.click(screen.getByRole('button', { name: 'Submit Online Assessment' }));
    await wait(50);
    expect(screen.getByText('Submitting attempt...')).toBeInTheDocument();
    release();
    await wait(100);
    const last = server.writes[server.writes.length - 1];
    expect(server.writes.map((write) => write.submitted)).toEqual([false, true]);
    expect(last.submittedAt).toEqual(expect.any(Number));
    expect(saved(server, 'name')?.answer).toBe('Sam Student!');
    expect(screen.getByText('Attempt submitted successfully!')).toBeInTheDocument();
    await wait(1000);
    expect(navigate).toHaveBeenCalledWith('/');
    type('name', 'after');
    await wait(2000);
    expect(server.writes).toHaveLength(2);
  });
});

describe('backups', { timeout: 30_000 }, () => {
  it('refuses a malformed file and changes nothing', async () => {
    const server = fakeServer();
    await mount(server);
    type('name', 'mine');
    const picker = screen.getByTestId('restore-backup-input');
    fireEvent.change(picker, { target: { files: [new File(['{"version":1}'], 'backup.json', { type: 'application/json' })] } });
    await wait(50);
    expect(screen.getByText('Failed to read backup file. Invalid file format.')).toBeInTheDocument();
    expect((input('name') as HTMLInputElement).value).toBe('mine');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('restores the answers of this form after asking twice, shows them, and saves once', async () => {
    const server = fakeServer();
    await mount(server);
    const file = { version: 1, exportedAt: '2024-05-01T10:00:00Z', attemptId: 'att', moodleUserId: 'sam', answers: [{ contentId: 'name', type: 'TextField', answer: 'from the backup' }, { contentId: 'nowhere', type: 'TextField', answer: 'x' }] };
    fireEvent.change(screen.getByTestId('restore-backup-input'), { target: { files: [new File([JSON.stringify(file)], 'b.json')] } });
    await wait(50);
    fireEvent.click(screen.getByRole('button', { name: 'Restore Backup' }));
    await wait(50);
    fireEvent.click(screen.getByRole('button', { name: 'Yes, Restore Backup' }));
    await wait(50);
    expect((input('name') as HTMLInputElement).value).toBe('from the backup');
    expect(screen.getByText('Restored 1 answers from backup')).toBeInTheDocument();
    await wait(1100);
    expect(server.writes).toHaveLength(1);
    expect(saved(server, 'name')?.answer).toBe('from the backup');
  });
});
