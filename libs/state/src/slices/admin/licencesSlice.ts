import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { emptyPagedResult, pagedResultReducers, type PagedResult } from './collectionReducers';

export interface LicencesStateT {
  licenceSearchResult: PagedResult;
  licenceSearchCsvResult: PagedResult;
  searchResultCsvLoading: boolean;
  searchResultLoading: boolean;
}

export const initialLicencesState: LicencesStateT = {
  licenceSearchResult: emptyPagedResult(),
  licenceSearchCsvResult: emptyPagedResult(),
  searchResultCsvLoading: false,
  searchResultLoading: false,
};

const licences = pagedResultReducers<LicencesStateT, 'licenceSearchResult'>('licenceSearchResult');
const licencesCsv = pagedResultReducers<LicencesStateT, 'licenceSearchCsvResult'>('licenceSearchCsvResult');

const licencesSlice = createSlice({
  name: 'licences',
  initialState: initialLicencesState,
  reducers: {
    setSearchResultCsvLoading(state, action: PayloadAction<boolean>) {
      state.searchResultCsvLoading = action.payload;
    },
    setSearchResultLoading(state, action: PayloadAction<boolean>) {
      state.searchResultLoading = action.payload;
    },
    clearSoftwareLicences: licences.clear,
    clearSoftwareLicencesCsv: licencesCsv.clear,
    setSoftwareLicences: licences.set,
    setSoftwareLicencesCsv: licencesCsv.set,
    addSoftwareLicences: licences.add,
    addSoftwareLicencesCsv: licencesCsv.add,
  },
});

export const licencesReducer = licencesSlice.reducer;
export const licencesActions = { ...licencesSlice.actions, asyncActions: {} };
export const licencesSelectors = { getLicences: (state: RootState) => state.LicencesState };
