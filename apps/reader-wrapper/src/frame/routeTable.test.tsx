// @vitest-environment jsdom
import { authActions, booksActions, cloudsActions, usersActions } from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, useLocation } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';

const auth = vi.hoisted(() => ({ logout: vi.fn(async () => {}) }));
vi.mock('@quillmere/common', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@quillmere/common')>()),
  useQuillmereAuth: () => ({ user: null, logout: auth.logout }),
}));

afterEach(cleanup);
import { QueryClientProvider } from '@tanstack/react-query';
import { createAppQueryClient } from '../queryClient';
import { frameStore, SAM, tokenOf } from '../testing/frameFixtures';
import { FRAME_ROUTES, FrameRoutes, matchFrameRoute } from './routeTable';

describe('the route table', () => {
  it.each([
    ['/read/c1/b1', '/read/:cloudId/:bookId'],
    ['/read/c1/b1/extra', '/read/:cloudId/:bookId'],
    ['/reader/c1/b1', '/reader/:cloudId/:bookId'],
    ['/native/read/c1/b1', '/native/read/:cloudId/:bookId'],
    ['/assessment/a1/grade/preview/student-report/u1', '/assessment/:assessmentId/grade/preview/student-report/:userId'],
    ['/assessment/a1/grade/preview/form', '/assessment/:assessmentId/grade/preview/form'],
    ['/assessment/a1/grade/users/u1/attempts/t1/form', '/assessment/:assessmentId/grade/users/:userId/attempts/:attemptId/form'],
    ['/assessment/a1/grade/users/u1/attempts/t1', '/assessment/:assessmentId/grade/users/:userId/attempts/:attemptId'],
    // Exact routes do not take longer addresses; the assessment prefix does.
    ['/assessment/a1/grade/preview/form/more', '/assessment/:assessmentId'],
    ['/assessment/a1/grade/users/u1/attempts/t1/other', '/assessment/:assessmentId'],
    ['/assessment/a1', '/assessment/:assessmentId'],
    ['/attempt/t1', '/attempt/:attemptId'],
    ['/content', '/content'],
    ['/content/upload', '/content'],
    ['/', '/'],
    ['/no/such/page', '/'],
    ['/read', '/'],
  ])('%s goes to %s', (address, path) => {
    expect(matchFrameRoute(address).path).toBe(path);
  });

  it('ends with the home page, which matches every address', () => {
    expect(FRAME_ROUTES[FRAME_ROUTES.length - 1].path).toBe('/');
  });
});

function Address() {
  const { pathname, search } = useLocation();
  return <output data-testid="address">{pathname + search}</output>;
}

function show(address: string, options: { failLoads?: number } = {}) {
  const made = frameStore(options);
  const refresh = vi.fn(async () => false);
  render(
    <made.wrapper>
      <QueryClientProvider client={createAppQueryClient()}>
        <MemoryRouter initialEntries={[address]}>
          <FrameRoutes refreshing={false} refresh={refresh} />
          <Address />
        </MemoryRouter>
      </QueryClientProvider>
    </made.wrapper>,
  );
  return { ...made, refresh };
}

/** The frame's first load, as it runs after a sign-in: people, clouds and books of the person. */
async function loadCollections(store: ReturnType<typeof frameStore>['store']) {
  await act(async () => {
    await store.dispatch(authActions.asyncActions.updateAuth({ user: { userId: SAM, role: 'Student', access_token: tokenOf(SAM) } } as never));
    await Promise.all([
      store.dispatch(usersActions.asyncActions.getConnectedUsers({})),
      store.dispatch(cloudsActions.asyncActions.getClouds({})),
      store.dispatch(booksActions.asyncActions.getConnectedBooks({})),
    ]);
  });
}

describe('the frame at an address', () => {
  it.each([
    ['/reader/c/b?p=4', '/read/c/b'],
    ['/native/read/c/b?p=4&note=n1', '/read/c/b?p=4&note=n1'],
  ])('%s lands on %s', async (from, to) => {
    show(from);
    await waitFor(() => expect(screen.getByTestId('address').textContent).toBe(to));
    expect(document.title).toBe('Quillmere App | Reader');
  });

  it('shows the clouds page titled "Home" at an unknown address', async () => {
    const frame = show('/somewhere/else');
    await loadCollections(frame.store);
    await waitFor(() =>
      expect(screen.getAllByTestId('cloud-card').map((card) => card.getAttribute('aria-label'))).toEqual([
        `Cloud of ${SAM}`,
        'My Interactive Logins',
        'My Content',
      ]),
    );
    expect(document.title).toBe('Quillmere App | Home');
    expect(screen.getByTestId('address').textContent).toBe('/somewhere/else');
  });

  it("retries a failed load of the clouds with the frame's refresh", async () => {
    const frame = show('/', { failLoads: 3 });
    await loadCollections(frame.store);
    fireEvent.click(await screen.findByRole('button', { name: 'Retry' }));
    expect(frame.refresh).toHaveBeenCalledOnce();
  });

  // The assessment pages' code is imported on first use, several seconds when the machine is busy.
  it('loads an assessment page lazily under its own title', { timeout: 30_000 }, async () => {
    show('/assessment/a1/grade/users/u1/attempts/t1');
    // The page's own frame: the toolbar names the assessment and the page. Its chunk carries the
    // assessment screens, whose first import takes a while on a busy machine.
    expect(await screen.findByRole('heading', { name: 'Assessment · Grading' }, { timeout: 20_000 })).toBeTruthy();
    expect(document.title).toBe('Quillmere App | Assessment Grading');
  });
});
