/**
 * The web client's released versions, as its configuration names them: `WebAppVersion` is the
 * one users see (the clouds page's settings, the reader's display settings); `ContentVersion`
 * is the version of the content format the client reads.
 */
export const clientVersions = {
  WebAppVersion: '2.0.27',
  ContentVersion: '3.0.12',
} as const;
