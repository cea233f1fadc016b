import type { Book, Cloud } from '@quillmere/data';
import type { HomeSettingsStateT, UserCloudRights } from '@quillmere/state';
import { createContext, useContext } from 'react';
import type { CloudsPageState } from '../model/layout';
import type { CloudWithBooks } from '../model/specialClouds';

export interface CloudsAuth {
  email: string | undefined;
  firstName: string | undefined;
  lastName: string | undefined;
  accessToken: string | undefined;
}

export interface CloudsState {
  permissions: Pick<UserCloudRights, 'canAddCloud'>;
  version: string;
}

export interface CloudsAndContentActions {
  tileClick: (book: Book, cloud: CloudWithBooks | undefined) => Promise<void>;
  logout: () => void;
  updateSettings: (settings: Partial<HomeSettingsStateT>) => void;
  updateCloudsPage: (fields: CloudsPageState) => void;
  createCloud: (cloud: Partial<Cloud>) => Promise<unknown>;
  updateCloud: (cloud: Partial<Cloud> & { id: string }) => Promise<unknown>;
  deleteCloud: (cloudId: string) => Promise<unknown>;
  removeBookFromCloud: (args: { cloudId: string; book: Book }) => Promise<unknown>;
  refresh: () => void;
  uploadFile: (request: unknown) => Promise<unknown>;
  gotoContent: () => void;
  notify: (name: string, description: string) => void;
}

/** Students' notes waiting for this teacher, by cloud, and the way to review a cloud's. */
export interface NotesToReview {
  waiting: Readonly<Record<string, number>>;
  open(cloudId: string): void;
}

export const NotesToReviewContext = createContext<NotesToReview | undefined>(undefined);

export const AuthContext = createContext<CloudsAuth | undefined>(undefined);
export const StateContext = createContext<CloudsState | undefined>(undefined);
export const ActionsContext = createContext<CloudsAndContentActions | undefined>(undefined);

export function useAuth(): CloudsAuth {
  const value = useContext(AuthContext);
  if (!value) throw new Error('Tried to use auth context without it being provided');
  return value;
}

export function useState(): CloudsState {
  const value = useContext(StateContext);
  if (!value) throw new Error('Tried to use state context without it being provided');
  return value;
}

export function useCloudsAndContentActions(): CloudsAndContentActions {
  const value = useContext(ActionsContext);
  if (!value) throw new Error('Tried to use clouds and content actions without a provider');
  return value;
}
