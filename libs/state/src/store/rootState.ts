import type { ThunkAction, ThunkDispatch, UnknownAction } from '@reduxjs/toolkit';
import type { StateServices } from '../http/services';
import type { AnnotationsStateT } from '../slices/annotations/annotationsSlice';
import type { ApplicationStateT } from '../slices/application/applicationSlice';
import type { AppStatesStateT } from '../slices/appStates/appStatesSlice';
import type { AuthStateT } from '../slices/auth/authSlice';
import type { BookmarksStateT } from '../slices/bookmarks/bookmarksSlice';
import type { BooksStateT } from '../slices/books/booksSlice';
import type { CloudsStateT } from '../slices/clouds/cloudsSlice';
import type { CloudsAndContentStateT } from '../slices/cloudsAndContent/cloudsAndContentSlice';
import type { CommentsStateT } from '../slices/comments/commentsSlice';
import type { HomeSettingsStateT } from '../slices/home/homeSettingsSlice';
import type { JobsStateT } from '../slices/jobs/jobsSlice';
import type { PDFStateT } from '../slices/pdf/pdfSlice';
import type { ReaderStateT } from '../slices/reader/readerSlice';
import type { ReportStateT } from '../slices/report/reportSlice';
import type { SearchStateT } from '../slices/search/searchSlice';
import type { TagsStateT } from '../slices/tags/tagsSlice';
import type { TextSelectionStateT } from '../slices/textSelection/textSelectionSlice';
import type { UserStateT } from '../slices/users/usersSlice';
import type { AppModulesStateT } from '../slices/admin/appModulesSlice';
import type { InstitutionsStateT } from '../slices/admin/institutionsSlice';
import type { LicencesStateT } from '../slices/admin/licencesSlice';
import type { LogsStateT } from '../slices/admin/logsSlice';
import type { PublishersStateT } from '../slices/admin/publishersSlice';
import type { ResellersStateT } from '../slices/admin/resellersSlice';
import type { TransactionsStateT } from '../slices/admin/transactionsSlice';

/**
 * The state of the application's store, written out rather than inferred so
 * that the slices' thunks and selectors can name it without an import cycle.
 * The store's test checks that the combined reducer has exactly these keys.
 */
export interface RootState {
  AnnotationsState: AnnotationsStateT;
  AppModulesState: AppModulesStateT;
  AppStatesState: AppStatesStateT;
  AuthState: AuthStateT;
  BookmarksState: BookmarksStateT;
  BooksState: BooksStateT;
  CloudsState: CloudsStateT;
  CommentsState: CommentsStateT;
  InstitutionsState: InstitutionsStateT;
  LicencesState: LicencesStateT;
  LogsState: LogsStateT;
  PublishersState: PublishersStateT;
  ResellersState: ResellersStateT;
  TagsState: TagsStateT;
  TransactionsState: TransactionsStateT;
  UserState: UserStateT;
  ReaderState: ReaderStateT;
  ApplicationState: ApplicationStateT;
  PDFState: PDFStateT;
  ReportState: ReportStateT;
  SearchState: SearchStateT;
  TextSelectionState: TextSelectionStateT;
  JobsState: JobsStateT;
  HomeSettingsState: HomeSettingsStateT;
  CloudsAndContentState: CloudsAndContentStateT;
}

export type AppThunkDispatch = ThunkDispatch<RootState, StateServices, UnknownAction>;
export type AppThunk<R = void> = ThunkAction<R, RootState, StateServices, UnknownAction>;
