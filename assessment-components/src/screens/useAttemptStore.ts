import { useMutation, useQuery, useQueryClient, type QueryKey } from '@tanstack/react-query';
import { useCallback, useMemo } from 'react';
import type { AttemptAnswer, QuillmereAttempt } from '../model';
import type { AnswerUpdate } from '../elements/types';
import { mergeAnswerUpdate } from '../grading/mergeAnswerUpdate';
import type { AttemptAction, AttemptUpdates } from './types';

export const NOT_LOADED_BEFORE_UPDATE = 'Current attempt could not be loaded before update';
export const ATTEMPT_MISMATCH = 'Attempt mismatch while updating answer';

/**
 * One change of an attempt: fixed changes, or changes made from the attempt as the server holds
 * it just before the write. `buildUpdates` may answer null when there is nothing to write.
 */
export type AttemptUpdate =
  | { updates: AttemptUpdates; buildUpdates?: undefined; action?: AttemptAction }
  | { buildUpdates: (attempt: QuillmereAttempt) => AttemptUpdates | null; updates?: undefined; action?: AttemptAction };

export interface AttemptMutationVariables {
  attemptId: string;
  update: AttemptUpdate;
}

export interface AttemptMutationResult {
  /** What was written; null when the fresh attempt left nothing to write. */
  changes: AttemptUpdates | null;
  fresh: QuillmereAttempt;
}

export interface UseAttemptStoreOptions {
  queryKey: QueryKey;
  singleAttemptQueryFn: (attemptId: string) => Promise<QuillmereAttempt | undefined>;
  currentAttemptId: string | undefined;
  updateFn: (attemptId: string, changes: AttemptUpdates, action?: AttemptAction) => Promise<unknown>;
  enabled?: boolean;
}

const changesOf = (update: AttemptUpdate, attempt: QuillmereAttempt): AttemptUpdates | null => {
  const built = update.buildUpdates ? update.buildUpdates(attempt) : update.updates;
  if (!built) return null;
  const { id: _id, ...rest } = built as AttemptUpdates & { id?: unknown };
  return rest;
};

/** The answers after one answer is replaced by its merged update, or appended when there was none. */
export function withAnswerUpdate(answers: readonly AttemptAnswer[] | undefined, update: AnswerUpdate): AttemptAnswer[] {
  const list = [...(answers ?? [])];
  const index = list.findIndex((answer) => answer.contentId === update.contentId);
  if (index < 0) return [...list, mergeAnswerUpdate(undefined, update)];
  list[index] = mergeAnswerUpdate(list[index], update);
  return list;
}

/**
 * The attempt being worked on and its changes. Every change first reads the attempt from the
 * server (never from the cache), so that what others changed meanwhile is kept; the cached copy
 * shows the change at once and goes back to what it was when the write fails.
 */
export function useAttemptStore({ queryKey, singleAttemptQueryFn, currentAttemptId, updateFn, enabled = true }: UseAttemptStoreOptions) {
  const queryClient = useQueryClient();
  const key = useMemo(() => [...queryKey, 'current', currentAttemptId] as const, [queryKey, currentAttemptId]);
  const query = useQuery({
    queryKey: key,
    queryFn: async () => (await singleAttemptQueryFn(currentAttemptId!)) ?? null,
    enabled: enabled && !!currentAttemptId,
    staleTime: 300_000,
    refetchOnWindowFocus: false,
  });

  const mutation = useMutation<AttemptMutationResult, Error, AttemptMutationVariables, { previous?: QuillmereAttempt | null; shown?: QuillmereAttempt }>({
    // A save made while offline must fail where the student sees it, not wait unseen.
    networkMode: 'always',
    mutationFn: async ({ attemptId, update }) => {
      const fresh = await singleAttemptQueryFn(attemptId);
      if (!fresh) throw new Error(NOT_LOADED_BEFORE_UPDATE);
      const changes = changesOf(update, fresh);
      if (changes === null) return { changes: null, fresh };
      await updateFn(attemptId, changes, update.action);
      return { changes, fresh };
    },
    onMutate: async ({ update }) => {
      const previous = queryClient.getQueryData<QuillmereAttempt | null>(key);
      if (!previous || update.action === 'reopened') return { previous };
      let changes: AttemptUpdates | null = null;
      try {
        changes = changesOf(update, previous);
      } catch {
        // A change that cannot be made from the cached copy is shown once the server has it.
      }
      if (!changes) return { previous };
      await queryClient.cancelQueries({ queryKey: key });
      const shown = queryClient.setQueryData<QuillmereAttempt | null>(key, { ...previous, ...changes, id: previous.id } as QuillmereAttempt) ?? undefined;
      return { previous, shown };
    },
    onError: (_error, _variables, context) => {
      // Back to the copy from before, unless something else has replaced the one shown since.
      if (context?.shown && queryClient.getQueryData(key) === context.shown) queryClient.setQueryData(key, context.previous);
      else void queryClient.invalidateQueries({ queryKey: key });
    },
    onSuccess: (result, { update }) => {
      if (update.action === 'reopened') void queryClient.invalidateQueries({ queryKey: key });
      else if (result.changes === null) queryClient.setQueryData(key, result.fresh);
    },
  });

  const { mutateAsync } = mutation;
  const updateFieldAnswer = useCallback(
    (attemptId: string, update: AnswerUpdate) =>
      mutateAsync({
        attemptId,
        update: {
          buildUpdates: (attempt) => {
            if (attempt.id !== attemptId) throw new Error(ATTEMPT_MISMATCH);
            return { answers: withAnswerUpdate(attempt.answers, update) };
          },
        },
      }),
    [mutateAsync],
  );
  const updateMarkingComplete = useCallback(
    (attemptId: string, value: boolean) => mutateAsync({ attemptId, update: { updates: { isMarkingComplete: value }, action: 'graded' } }),
    [mutateAsync],
  );
  const updateCanRetry = useCallback((attemptId: string, value: boolean) => mutateAsync({ attemptId, update: { updates: { canRetry: value } } }), [mutateAsync]);

  return {
    currentAttempt: query.data ?? undefined,
    isLoading: query.isLoading,
    error: query.error,
    updateFieldAnswer,
    updateMarkingComplete,
    updateCanRetry,
    mutation,
    refetch: query.refetch,
  };
}

export type AttemptStore = ReturnType<typeof useAttemptStore>;
export type AttemptMutation = AttemptStore['mutation'];
