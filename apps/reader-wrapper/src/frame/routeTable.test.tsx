// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter, useLocation } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(cleanup);
import { frameStore } from '../testing/frameFixtures';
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

function show(address: string) {
  const { wrapper: StoreWrapper } = frameStore();
  render(
    <StoreWrapper>
      <MemoryRouter initialEntries={[address]}>
        <FrameRoutes refreshing={false} refresh={vi.fn(async () => false)} />
        <Address />
      </MemoryRouter>
    </StoreWrapper>,
  );
}

describe('the frame at an address', () => {
  it.each([
    ['/reader/c/b?p=4', '/read/c/b'],
    ['/native/read/c/b?p=4&note=n1', '/read/c/b?p=4&note=n1'],
  ])('%s lands on %s', async (from, to) => {
    show(from);
    await screen.findByText('Reader');
    expect(screen.getByTestId('address').textContent).toBe(to);
    expect(document.title).toBe('Quillmere App | Reader');
  });

  it('shows the home page titled "Home" at an unknown address', async () => {
    show('/somewhere/else');
    await screen.findByTestId('home-clouds');
    expect(document.title).toBe('Quillmere App | Home');
    expect(screen.getByTestId('address').textContent).toBe('/somewhere/else');
  });

  it('loads an assessment page lazily under its own title', async () => {
    show('/assessment/a1/grade/users/u1/attempts/t1');
    expect(await screen.findByRole('heading', { name: 'Assessment Grading' })).toBeTruthy();
    expect(document.title).toBe('Quillmere App | Assessment Grading');
  });
});
