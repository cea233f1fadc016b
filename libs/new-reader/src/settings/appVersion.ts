import { version } from '../../package.json';

/**
 * The web client's release version. Every package of the workspace is released together under
 * one version, so the reader's own package carries the application's.
 */
export const APP_VERSION: string = version;
