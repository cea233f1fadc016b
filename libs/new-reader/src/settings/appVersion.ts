import { clientVersions } from '@quillmere/common';

/** The web client's version as users see it. */
export const APP_VERSION: string = clientVersions.WebAppVersion;
