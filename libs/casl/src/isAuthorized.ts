import type { AppAbility } from './defineRules';
import { Subject, type Action, type PermissionsMap, type SubjectName } from './permissions';

/** True when at least one map is fully granted; an empty list grants nothing and an empty map passes. */
export function isAuthorized(ability: AppAbility, permissions: readonly PermissionsMap[]): boolean {
  return permissions.some((map) =>
    (Object.entries(map) as [SubjectName, Action][]).every(
      ([name, action]) => Object.prototype.hasOwnProperty.call(Subject, name) && ability.can(action, Subject[name]),
    ),
  );
}
