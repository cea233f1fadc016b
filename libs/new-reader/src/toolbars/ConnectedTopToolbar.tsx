import { trackEvent, useMediaQuery } from '@quillmere/common';
import { annotationsSelectors, applicationActions, readerActions, readerSelectors, searchActions, searchSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import type { MouseEvent } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { DrawButton } from '../drawing/DrawButton';
import { drawOffered } from '../drawing/drawingAccess';
import { useDrawingSession } from '../drawing/session';
import { wholePage } from '../readerView/source/readerSource';
import { useWho } from '../notes/useWho';
import { isBoth } from '../notes/who';
import { useReaderBindings } from '../core/readerBindings';
import { NotificationBell } from '../notifications/NotificationBell';
import { useReaderView, useReaderViewOffered } from '../readerView/ReaderViewProvider';
import { SearchBar } from '../search/SearchBar';
import { ToolbarContainer } from './ToolbarContainer';
import { NARROW_TOOLBAR_QUERY, TopToolbar } from './TopToolbar';
import type { TopToolbarActionId } from './topToolbarActions';
import { topToolbarShown } from './toolbarVisibility';
import { useToolbarState } from './useToolbarState';

/** The reader's top toolbar on the application store; the search bar takes its place while a search is open. */
export function ConnectedTopToolbar() {
  const dispatch = useAppDispatch();
  const toolbarState = useToolbarState();
  const { loading, location } = useDocumentWithExtras();
  const narrow = useMediaQuery(NARROW_TOOLBAR_QUERY);
  const searchOpen = useAppSelector((state) => searchSelectors.getSearch(state).open);
  const { title, bookId, bookOptions, version } = useAppSelector(readerSelectors.getReaderData);
  const drawing = useAppSelector(annotationsSelectors.getCurrentlyDrawing) !== undefined;
  const session = useDrawingSession();
  const readerView = useReaderView();
  const { userPermissions } = useReaderBindings();
  const readerViewOffered = useReaderViewOffered(toolbarState.type, userPermissions);
  const { who } = useWho();
  const offerDraw = drawOffered({ permissions: userPermissions, isPdf: toolbarState.type === 'PDF', annotationVersion: version, readerViewOpen: readerView.open });

  // While drawing, any other button, link or menu item of the bar ends drawing mode first; Draw
  // itself and "More actions" leave it on. Menu items in the pop-over come through React's tree.
  const endDrawingFirst = (event: MouseEvent) => {
    if (!drawing || !(event.target instanceof Element)) return;
    const control = event.target.closest('button, a, [role="menuitem"]');
    if (!control || control.closest('[data-keeps-drawing]') || control.getAttribute('aria-label') === 'More actions') return;
    session.done();
  };

  const onAction = (id: TopToolbarActionId) => {
    switch (id) {
      case 'immersiveReader': {
        const opening = !readerView.open;
        trackEvent('Webapp/TopToolbarReaderViewClicked', { title, bookId, open: opening });
        readerView.setOpen(opening);
        break;
      }
      case 'notebook':
      case 'annotations':
        dispatch(applicationActions.updateApplication({ annotationsSidebarOpen: true, bookmarksSidebarOpen: false }));
        break;
      case 'bookmarks':
        dispatch(applicationActions.updateApplication({ bookmarksSidebarOpen: true, annotationsSidebarOpen: false }));
        break;
      case 'print':
        dispatch(readerActions.updateReaderData({ printMode: true }));
        break;
      case 'search':
        trackEvent('Webapp/TopToolbarSearchClicked', { bookId, title });
        dispatch(searchActions.setOpen(true));
        break;
    }
  };

  return (
    <ToolbarContainer isOpen={topToolbarShown(toolbarState)} className="top-toolbar" onClickCapture={endDrawingFirst}>
      {searchOpen ? (
        <SearchBar />
      ) : (
        <TopToolbar
          title={title}
          type={toolbarState.type}
          printable={bookOptions?.printable === true}
          loading={loading}
          narrow={narrow}
          readerViewOffered={readerViewOffered}
          readerViewOpen={readerView.open}
          onAction={onAction}
          filtered={!isBoth(who)}
          bell={bookId ? <NotificationBell bookId={bookId} /> : null}
          draw={offerDraw ? <DrawButton page={wholePage(location) ?? 1} /> : null}
        />
      )}
    </ToolbarContainer>
  );
}
