import type { BuildValues } from './buildValueTypes';
import { resolveBuildValues } from './resolveBuildValues';

declare const __QM_BUILD_VALUES__: BuildValues | undefined;

/**
 * The web client's build values. The bundler's plugin replaces the global
 * with the values of the build; code that runs without it (a tool that loads
 * the sources directly) gets the development values.
 */
export const buildValues: Readonly<BuildValues> = Object.freeze(
  typeof __QM_BUILD_VALUES__ !== 'undefined' ? __QM_BUILD_VALUES__ : resolveBuildValues({}, 'development'),
);
