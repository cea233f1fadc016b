import { searchActions, searchSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { SearchControls, type SearchOption } from './SearchControls';

const toggles = {
  caseSensitive: searchActions.toggleCaseSensitive,
  highlightAll: searchActions.toggleHighlightAll,
  phraseSearch: searchActions.togglePhraseSearch,
} satisfies Record<SearchOption, () => unknown>;

/**
 * The search bar that takes the top toolbar's place while a search is open: the search slice
 * on the store, searching through whichever find controller the open document provides.
 */
export function SearchBar() {
  const search = useAppSelector(searchSelectors.getSearch);
  const dispatch = useAppDispatch();
  const { findController, type } = useDocumentWithExtras();
  if (!search.open) return null;
  return (
    <SearchControls
      query={search.query}
      caseSensitive={search.caseSensitive}
      highlightAll={search.highlightAll}
      phraseSearch={search.phraseSearch}
      pdfOptions={type === 'PDF'}
      controller={findController}
      onQueryChange={(query) => dispatch(searchActions.setSearchQuery(query))}
      onToggle={(option) => dispatch(toggles[option]())}
      onClose={() => {
        findController?.reset();
        dispatch(searchActions.setCloseAndClear());
      }}
    />
  );
}
