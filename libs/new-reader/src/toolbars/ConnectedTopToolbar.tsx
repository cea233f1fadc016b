import { trackEvent, useMediaQuery } from '@quillmere/common';
import { applicationActions, readerActions, readerSelectors, searchActions, searchSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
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
  const { loading } = useDocumentWithExtras();
  const narrow = useMediaQuery(NARROW_TOOLBAR_QUERY);
  const searchOpen = useAppSelector((state) => searchSelectors.getSearch(state).open);
  const { title, bookId, bookOptions } = useAppSelector(readerSelectors.getReaderData);

  const onAction = (id: TopToolbarActionId) => {
    switch (id) {
      case 'bookmarks':
        dispatch(applicationActions.updateApplication({ bookmarksSidebarOpen: true }));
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
    <ToolbarContainer isOpen={topToolbarShown(toolbarState)} className="top-toolbar">
      {searchOpen ? (
        <SearchBar />
      ) : (
        <TopToolbar
          title={title}
          type={toolbarState.type}
          printable={bookOptions?.printable === true}
          loading={loading}
          narrow={narrow}
          onAction={onAction}
        />
      )}
    </ToolbarContainer>
  );
}
