import { createSlice } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { mapReducers } from './collectionReducers';

export interface InstitutionsStateT {
  institutions: Record<string, { id: string } & Record<string, unknown>>;
  institution: unknown;
  reports: unknown;
}

export const initialInstitutionsState: InstitutionsStateT = { institutions: {}, institution: undefined, reports: undefined };

const institutions = mapReducers<InstitutionsStateT, 'institutions'>('institutions');

const institutionsSlice = createSlice({
  name: 'institution',
  initialState: initialInstitutionsState,
  reducers: { setInstitutions: institutions.set, addInstitutions: institutions.add },
});

export const institutionsReducer = institutionsSlice.reducer;
export const institutionsActions = { ...institutionsSlice.actions, asyncActions: {} };
export const institutionsSelectors = { getInstitutions: (state: RootState) => state.InstitutionsState.institutions };
