import { AbilityBuilder, createMongoAbility, type MongoAbility } from '@casl/ability';
import { Role, Scope, Subject, type Action } from './permissions';

export type AppAbility = MongoAbility<[Action, Subject]>;

interface RoleGrants {
  write: readonly Subject[];
  read: readonly Subject[];
}

const S = Subject;

const ROLE_GRANTS: Readonly<Record<Role, RoleGrants>> = {
  Admin: {
    write: [S.Orders, S.OrdersDiscount, S.Bundles, S.QuotableItems, S.Institutions, S.InstitutionsResellers, S.InstitutionsCreate, S.Users, S.Books, S.Transactions, S.Clouds, S.Licences, S.AppModules, S.RoleAdmin],
    read: [],
  },
  ResellerAdmin: {
    write: [S.Orders, S.Bundles, S.QuotableItems, S.Institutions, S.InstitutionsResellers, S.Users, S.Books, S.Clouds, S.ResellerUtils, S.Repurchase, S.Licences, S.Transactions, S.Reselleradmin],
    read: [S.OrdersDiscount],
  },
  SchoolAdmin: { write: [S.Institutions, S.Schooladmin], read: [S.Orders, S.Users, S.Books, S.Clouds] },
  Teacher: { write: [S.Orders, S.Teacher], read: [S.Bundles, S.Institutions, S.Users, S.Books, S.Clouds, S.DashboardTeacher] },
  Student: { write: [S.Student], read: [S.Users, S.Books, S.Clouds] },
  GroupAdmin: { write: [S.GroupAdmin], read: [] },
  Public: { write: [S.Public], read: [] },
};

const SCOPE_WRITES: Readonly<Partial<Record<Scope, readonly Subject[]>>> = {
  U_Order_Discount: [S.Orders, S.OrdersDiscount],
  U_Sales: [S.Sales],
};

function isRole(role: string): role is Role {
  return Object.prototype.hasOwnProperty.call(ROLE_GRANTS, role);
}

/** Builds the ability of a role and its extra scopes; an unknown role grants nothing. */
export function defineRules(role: string = Role.Public, scopes: readonly string[] = []): AppAbility {
  const grants = isRole(role) ? ROLE_GRANTS[role] : { write: [], read: [] };
  const writes = new Set<Subject>(grants.write);
  for (const scope of scopes) {
    for (const subject of SCOPE_WRITES[scope as Scope] ?? []) writes.add(subject);
  }
  const { can, build } = new AbilityBuilder<AppAbility>(createMongoAbility);
  // Whatever a user may write they may also read.
  for (const subject of writes) can(['Write', 'Read'], subject);
  for (const subject of grants.read) can('Read', subject);
  return build();
}
