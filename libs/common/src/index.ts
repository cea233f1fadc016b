export * from './build-values/buildValueTypes';
export { buildValues } from './build-values/buildValues';
export * from './hosts';
export * from './logger/qmLogger';
