export { Role, Scope, Action, Subject, type SubjectName, type PermissionsMap, type DecodedToken } from './permissions';
export { defineRules, type AppAbility } from './defineRules';
export { isAuthorized } from './isAuthorized';
export { AbilityContext, tokenContext, Can, PermissionsProvider, type CanProps, type PermissionsProviderProps } from './contexts';
export { decodeJwt, type DecodedJwt } from '@quillmere/common';
