import type { ReactNode } from 'react';
import { matchPath, Navigate, Route, Routes, useLocation, useParams } from 'react-router';
import { ContentPage } from '../pages/ContentPage';
import { HomePage } from '../pages/HomePage';
import {
  AssessmentGradePage,
  AssessmentPage,
  AssessmentPreviewPage,
  AttemptPage,
  StudentReportPage,
} from '../pages/lazyPages';
import { ReaderRoute } from '../reader';
import { LazyPage, Page } from '../titles/Page';
import type { Refresh } from './useRefresh';

export interface FrameRouteProps {
  refreshing: boolean;
  refresh: Refresh;
}

export interface FrameRoute {
  path: string;
  /** Matches only the whole address; otherwise the path matches every address it is a prefix of. */
  exact?: boolean;
  render: (props: FrameRouteProps) => ReactNode;
}

/** An old reader address: the query is dropped. */
function ReaderRedirect() {
  const { cloudId = '', bookId = '' } = useParams();
  return <Navigate replace to={`/read/${cloudId}/${bookId}`} />;
}

/** A reader address from the native link form: the query (the place, a note or comment) is kept. */
function NativeReaderRedirect() {
  const { cloudId = '', bookId = '' } = useParams();
  const { search } = useLocation();
  return <Navigate replace to={`/read/${cloudId}/${bookId}${search}`} />;
}

/** The frame's pages, tried in this order; the first whose path matches the address wins. */
export const FRAME_ROUTES: readonly FrameRoute[] = [
  { path: '/reader/:cloudId/:bookId', render: () => <ReaderRedirect /> },
  { path: '/native/read/:cloudId/:bookId', render: () => <NativeReaderRedirect /> },
  {
    path: '/read/:cloudId/:bookId',
    render: () => (
      <Page title="Reader">
        <ReaderRoute />
      </Page>
    ),
  },
  {
    path: '/assessment/:assessmentId/grade/preview/student-report/:userId',
    exact: true,
    render: () => (
      <LazyPage title="Student Report">
        <StudentReportPage />
      </LazyPage>
    ),
  },
  {
    path: '/assessment/:assessmentId/grade/preview/form',
    exact: true,
    render: () => (
      <LazyPage title="Assessment Preview">
        <AssessmentPreviewPage />
      </LazyPage>
    ),
  },
  {
    path: '/assessment/:assessmentId/grade/users/:userId/attempts/:attemptId/form',
    exact: true,
    render: () => (
      <LazyPage title="Attempt">
        <AttemptPage />
      </LazyPage>
    ),
  },
  {
    path: '/assessment/:assessmentId/grade/users/:userId/attempts/:attemptId',
    exact: true,
    render: () => (
      <LazyPage title="Assessment Grading">
        <AssessmentGradePage />
      </LazyPage>
    ),
  },
  {
    path: '/assessment/:assessmentId',
    render: () => (
      <LazyPage title="Assessment">
        <AssessmentPage />
      </LazyPage>
    ),
  },
  {
    path: '/attempt/:attemptId',
    render: () => (
      <LazyPage title="Attempt">
        <AttemptPage />
      </LazyPage>
    ),
  },
  {
    path: '/content',
    render: ({ refresh }) => (
      <Page title="Content">
        <ContentPage refresh={refresh} />
      </Page>
    ),
  },
  {
    path: '/',
    render: ({ refresh }) => (
      <Page title="Home">
        <HomePage refresh={refresh} />
      </Page>
    ),
  },
];

/** The first route of the table that matches the address; "/" matches every address, so unknown ones show the home page. */
export function matchFrameRoute(pathname: string, routes: readonly FrameRoute[] = FRAME_ROUTES): FrameRoute {
  const found = routes.find((route) => matchPath({ path: route.path, end: route.exact ?? false }, pathname));
  return found ?? routes[routes.length - 1];
}

/**
 * Shows the page of the first matching route. The router's own matching ranks routes by how
 * specific they are, so the order is decided here and the router only supplies the parameters.
 */
export function FrameRoutes(props: FrameRouteProps) {
  const { pathname } = useLocation();
  const route = matchFrameRoute(pathname);
  return (
    <Routes>
      <Route path={route.exact ? route.path : `${route.path === '/' ? '' : route.path}/*`} element={route.render(props)} />
    </Routes>
  );
}
