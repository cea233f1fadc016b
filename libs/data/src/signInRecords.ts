import type { UserRole } from './records';

/** The module names a login may carry. */
export const APP_MODULE_PERMISSIONS = [
  'Drawing',
  'OpenExternalUrl',
  'WebReader',
  'Export Annotations',
  'Cloud Statistics',
  'Experimenter',
  'TabbedBrowser',
  'Content',
  'AddUserClouds',
  'WebApp',
  'Media',
  'TTS',
  'HTML',
  'Immersive',
] as const;
export type AppModulePermission = (typeof APP_MODULE_PERMISSIONS)[number];

/**
 * The store's module names: the login's, plus "HTML_LEX" (rich-text items
 * for clients with the newer editor, so the tool can be on for them while
 * "HTML" stays off for older clients) and "Pages".
 */
export const AppModuleNames = [...APP_MODULE_PERMISSIONS, 'HTML_LEX', 'Pages'] as const;
export type AppModuleName = (typeof AppModuleNames)[number];

export interface Login {
  login: {
    adobeUuid: string;
    availableAppModules: AppModulePermission[];
    email: string;
    firstName: string;
    institution: string;
    lastName: string;
    myPurchasesCloud: string;
    role: UserRole;
    status: string;
    thumbnailURI?: string | null;
    userID: string;
  };
}

export interface PasswordTokenRequest {
  clientId: string;
  grantType: 'Password';
  email: string;
  password: string;
}

export interface RefreshTokenRequest {
  clientId: string;
  grantType: 'RefreshToken';
  refreshToken: string;
}

export interface SuccessfulTokenResponse {
  access_token: string;
  refresh_token: string;
}
