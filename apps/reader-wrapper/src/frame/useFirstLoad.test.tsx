// @vitest-environment jsdom
import { authActions, useAppDispatch } from '@quillmere/state';
import { cleanup, act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

afterEach(cleanup);
import { frameStore, SAM, TARA, tokenOf } from '../testing/frameFixtures';
import { useFirstLoad } from './useFirstLoad';
import { useRefresh } from './useRefresh';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function mountFrame(options: { failLoads?: number } = {}) {
  const made = frameStore(options);
  const hook = renderHook(
    ({ token }: { token: string | undefined }) => {
      const dispatch = useAppDispatch();
      const { refresh } = useRefresh(dispatch);
      return useFirstLoad(token, dispatch, refresh);
    },
    { initialProps: { token: undefined as string | undefined }, wrapper: made.wrapper },
  );
  // The store holds the token before the frame sees it, as the user hand-over does.
  const signIn = async (token: string | undefined) => {
    await act(async () => {
      made.store.dispatch(authActions.setAccessToken(token));
      hook.rerender({ token });
      await vi.advanceTimersByTimeAsync(0);
    });
  };
  const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  const cloudNames = () => Object.values(made.store.getState().CloudsState.clouds).map((cloud) => cloud.name);
  const tokensAsked = () => made.fullLoads().map((r) => String(r.headers.Authorization).replace('Bearer ', ''));
  return { ...made, hook, signIn, wait, cloudNames, tokensAsked };
}

describe('the first load on a sign-in', () => {
  it('shows only the spinner before a token and loads people, clouds and books once one arrives', async () => {
    const frame = mountFrame();
    expect(frame.hook.result.current).toBe(false);
    await frame.signIn(tokenOf(SAM));
    expect(frame.hook.result.current).toBe(true);
    expect(frame.fullLoads().map((r) => Object.keys(r.body as object).filter((k) => (r.body as any)[k]?.get))).toEqual([
      ['userOpts'],
      ['cloudOpts'],
      ['bookOpts'],
    ]);
    expect(frame.cloudNames()).toEqual([`Cloud of ${SAM}`]);
  });

  it("keeps the store as it is when the same person's token is renewed", async () => {
    const frame = mountFrame();
    await frame.signIn(tokenOf(SAM, 1));
    const clouds = frame.store.getState().CloudsState.clouds;
    await frame.signIn(tokenOf(SAM, 2));
    await frame.wait(10_000);
    expect(frame.fullLoads()).toHaveLength(3);
    expect(frame.store.getState().CloudsState.clouds).toBe(clouds);
  });

  it("empties the previous person's records before the new person's arrive", async () => {
    const frame = mountFrame();
    await frame.signIn(tokenOf(SAM));
    const seen: string[][] = [];
    frame.store.subscribe(() => {
      const names = frame.cloudNames();
      if (seen.length === 0 || seen[seen.length - 1].join() !== names.join()) seen.push(names);
    });
    await frame.signIn(tokenOf(TARA));
    expect(seen).toEqual([[`Cloud of ${SAM}`], [], [`Cloud of ${TARA}`]]);
  });

  it('loads again when the same person signs in after signing out', async () => {
    const frame = mountFrame();
    await frame.signIn(tokenOf(SAM, 1));
    await frame.signIn(undefined);
    await frame.signIn(tokenOf(SAM, 2));
    expect(frame.tokensAsked()).toEqual([...Array(3).fill(tokenOf(SAM, 1)), ...Array(3).fill(tokenOf(SAM, 2))]);
  });
});

describe('retries of the first load', () => {
  it('makes no further try for a person who was replaced during the wait', async () => {
    // The whole first try fails (three requests), everything after it succeeds.
    const frame = mountFrame({ failLoads: 3 });
    await frame.signIn(tokenOf(SAM));
    await frame.wait(1_000);
    await frame.signIn(tokenOf(TARA));
    await frame.wait(20_000);
    expect(frame.tokensAsked()).toEqual([...Array(3).fill(tokenOf(SAM)), ...Array(3).fill(tokenOf(TARA))]);
    expect(frame.cloudNames()).toEqual([`Cloud of ${TARA}`]);
  });

  it("goes on retrying with the renewed token when the same person's token changes during the wait", async () => {
    const frame = mountFrame({ failLoads: 3 });
    await frame.signIn(tokenOf(SAM, 1));
    await frame.wait(1_000);
    await frame.signIn(tokenOf(SAM, 2));
    await frame.wait(1_000);
    expect(frame.tokensAsked()).toEqual([...Array(3).fill(tokenOf(SAM, 1)), ...Array(3).fill(tokenOf(SAM, 2))]);
    expect(frame.cloudNames()).toEqual([`Cloud of ${SAM}`]);
  });

  it('stops after three failed tries', async () => {
    const frame = mountFrame({ failLoads: 100 });
    await frame.signIn(tokenOf(SAM));
    await frame.wait(60_000);
    expect(frame.fullLoads()).toHaveLength(9);
  });
});
