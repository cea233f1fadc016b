import { act, fireEvent, render, renderHook, screen, waitFor } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import '../elements/index';
import type { AttemptRequest, QuillmereAttempt } from '../model';
import { AssessmentFormContent, MISSING_ATTEMPT_ID } from './AssessmentFormContent';
import { AttemptSelection, CONFETTI_KEY } from './AttemptSelection';
import { ATTEMPT_MISMATCH, NOT_LOADED_BEFORE_UPDATE, useAttemptStore } from './useAttemptStore';

const wrapper = () => {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const Wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  return { client, Wrapper };
};

const attempt = (fields: Partial<QuillmereAttempt> = {}): QuillmereAttempt =>
  ({ id: 'att', assessmentId: 'x', answers: [], submitted: false, isMarkingComplete: false, canRetry: false, created: 1, moodleUserId: 0, content: [], notes: null, ...fields }) as QuillmereAttempt;

describe('the attempt store', () => {
  function setup(server: { current: QuillmereAttempt | undefined }, updateFn = vi.fn(async () => undefined)) {
    const { Wrapper, client } = wrapper();
    const get = vi.fn(async () => structuredClone(server.current));
    const hook = renderHook(() => useAttemptStore({ queryKey: ['attempts', 'att'], singleAttemptQueryFn: get, currentAttemptId: 'att', updateFn }), { wrapper: Wrapper });
    return { hook, get, updateFn, client };
  }

  it('reads the attempt from the server before every change, never from its cache, and merges by element', async () => {
    const server = { current: attempt({ answers: [{ id: 'a', contentId: 'q1', answer: 'x', isAutofilled: false }] }) };
    const { hook, get, updateFn } = setup(server);
    await waitFor(() => expect(hook.result.current.currentAttempt).toBeDefined());
    // A trainer marks the answer after the cache was filled.
    server.current = attempt({ answers: [{ id: 'a', contentId: 'q1', answer: 'x', marks: 1, isAutofilled: false }] });
    await act(() => hook.result.current.updateFieldAnswer('att', { contentId: 'q1', notes: '<p>ok</p>' }));
    expect(get).toHaveBeenCalledTimes(2);
    expect(updateFn).toHaveBeenCalledWith('att', { answers: [expect.objectContaining({ id: 'a', marks: 1, notes: '<p>ok</p>' })] }, undefined);
  });

  it.each([
    ['the server has no such attempt', undefined, NOT_LOADED_BEFORE_UPDATE],
    ['the server answers another attempt', attempt({ id: 'other' }), ATTEMPT_MISMATCH],
  ])('refuses a change when %s', async (_name, fresh, message) => {
    const server = { current: attempt() as QuillmereAttempt | undefined };
    const { hook, updateFn } = setup(server);
    await waitFor(() => expect(hook.result.current.currentAttempt).toBeDefined());
    server.current = fresh;
    await act(async () => {
      await expect(hook.result.current.updateFieldAnswer('att', { contentId: 'q1', marks: 1 })).rejects.toThrow(message);
    });
    expect(updateFn).not.toHaveBeenCalled();
  });

  it('shows a change at once and takes it back when the write fails', async () => {
    const server = { current: attempt() };
    let fail!: (error: Error) => void;
    const { hook } = setup(server, vi.fn(() => new Promise<undefined>((_resolve, reject) => (fail = reject))));
    await waitFor(() => expect(hook.result.current.currentAttempt).toBeDefined());
    // Only the cached copy from before the change comes back, not a new read.
    server.current = attempt({ notes: '<p>read later</p>' });
    let pending!: Promise<unknown>;
    act(() => {
      pending = hook.result.current.updateCanRetry('att', true).catch(() => undefined);
    });
    await waitFor(() => expect(hook.result.current.currentAttempt?.canRetry).toBe(true));
    await act(async () => {
      fail(new Error('Failed to update attempt (500)'));
      await pending;
    });
    await waitFor(() => expect(hook.result.current.currentAttempt?.canRetry).toBe(false));
    expect(hook.result.current.currentAttempt?.notes).toBeNull();
  });
});

describe('the attempts screen', () => {
  const content = { content: [{ id: 'q', type: 'TextField', extraAttributes: {}, passMark: 1, maxMarks: 1, gradeContribution: 1 }], learnerInstructions: '<p>Read first</p>' };
  function show(props: Partial<Parameters<typeof AttemptSelection>[0]> = {}) {
    const { Wrapper } = wrapper();
    const navigate = vi.fn();
    const onCreateAttempt = vi.fn(async (_request: AttemptRequest) => [attempt({ id: 'new-one' })]);
    render(
      <Wrapper>
        <AttemptSelection assessmentId="x" cmid="x" userid="sam" onGetAttempts={async () => []} onCreateAttempt={onCreateAttempt} onGetAssessmentContent={async () => content as never} navigate={navigate} {...props} />
      </Wrapper>,
    );
    return { navigate, onCreateAttempt };
  }

  it('starts one attempt however often Start is pressed while it is on its way, then opens it', async () => {
    let finish!: () => void;
    const onCreateAttempt = vi.fn(() => new Promise<QuillmereAttempt[]>((resolve) => (finish = () => resolve([attempt({ id: 'new-one' })]))));
    const { navigate } = show({ onCreateAttempt });
    const start = await screen.findByRole('button', { name: 'Start New Attempt' });
    await waitFor(() => expect(start).not.toBeDisabled());
    fireEvent.click(start);
    fireEvent.click(start);
    await waitFor(() => expect(onCreateAttempt).toHaveBeenCalled());
    fireEvent.click(start);
    await act(async () => finish());
    expect(onCreateAttempt).toHaveBeenCalledTimes(1);
    expect((onCreateAttempt.mock.calls as unknown[][])[0]![0]).toMatchObject({ assessmentId: 'x', moodleUserId: 'sam', answers: [], submitted: false });
    await waitFor(() => expect(navigate).toHaveBeenCalledWith('/attempt/new-one'));
  });

  it('shows a created attempt without an id as the screen’s error', async () => {
    show({ onCreateAttempt: async () => [] });
    const start = await screen.findByRole('button', { name: 'Start New Attempt' });
    await waitFor(() => expect(start).not.toBeDisabled());
    fireEvent.click(start);
    expect(await screen.findByText('Error: Failed to create attempt - no ID returned')).toBeInTheDocument();
  });

  it('lists only handed-in attempts of a checklist and offers no start', async () => {
    show({
      onGetAssessmentContent: async () => ({ ...content, assessmentType: 'checklist' }) as never,
      onGetAttempts: async () => [attempt({ id: 'draft' }), attempt({ id: 'done', created: 2, submitted: true, isMarkingComplete: true, submittedAt: 5 })],
    });
    expect(await screen.findByText('Observation Checklist')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Start New Attempt' })).toBeNull();
    expect(screen.getAllByText(/^Attempt \d$/)).toHaveLength(1);
  });

  it('celebrates a passed attempt unless switched off, and remembers the switch', async () => {
    window.localStorage.removeItem(CONFETTI_KEY);
    show({ onGetAttempts: async () => [attempt({ submitted: true, isMarkingComplete: true, finalGrade: 3, passMark: 2, maxMarks: 3, submittedAt: 2 })] });
    const toggle = await screen.findByRole('switch', { name: 'Disable confetti celebrations' });
    expect(screen.getByText('3 / 3 marks (100%)')).toBeInTheDocument();
    fireEvent.click(toggle);
    expect(window.localStorage.getItem(CONFETTI_KEY)).toBe('false');
    expect(screen.getByRole('switch', { name: 'Enable confetti celebrations' })).toBeInTheDocument();
  });
});

describe('one attempt', () => {
  it('fails at once without an attempt id', () => {
    const { Wrapper } = wrapper();
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() =>
      render(
        <Wrapper>
          <AssessmentFormContent navigate={vi.fn()} onGetAssessmentContent={vi.fn()} onGetAttempts={vi.fn()} onGetAttempt={vi.fn()} onUpdateAttempt={vi.fn()} onUploadFile={vi.fn()} />
        </Wrapper>,
      ),
    ).toThrow(MISSING_ATTEMPT_ID);
    quiet.mockRestore();
  });
});
