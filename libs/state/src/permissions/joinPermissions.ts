/** What a role or scope allows in one area of the administration. */
export interface Permission {
  read: boolean;
  write: boolean;
}

export type PermissionMap = Record<string, Permission>;

interface PermissionNode {
  read?: boolean;
  write?: boolean;
  children?: Record<string, PermissionNode>;
}

type PermissionTree = Record<string, PermissionNode>;

const r: PermissionNode = { read: true };
const rw: PermissionNode = { read: true, write: true };
const withChildren = (node: PermissionNode, children: Record<string, PermissionNode>): PermissionNode => ({
  ...node,
  children,
});

/**
 * Child areas that a parent's rights never reach on their own: being allowed
 * to read orders does not allow changing a discount or a sales status.
 */
const OPT_IN_PATHS = new Set(['orders.items.discount', 'institutions.resellers', 'orders.items.salesStatus']);

const ROLE_TABLE: Record<string, PermissionTree> = {
  ADMIN: {
    orders: withChildren(r, { items: { children: { discount: rw } } }),
    bundles: rw,
    quotableItems: rw,
    institutions: withChildren(rw, { resellers: rw, create: rw }),
    users: rw,
    books: rw,
    licences: rw,
    transactions: rw,
    clouds: rw,
    appmodules: rw,
    role_admin: rw,
  },
  RESELLERADMIN: {
    orders: withChildren(r, { items: { children: { discount: r } } }),
    bundles: r,
    quotableItems: r,
    institutions: withChildren(r, { resellers: r }),
    users: rw,
    books: rw,
    licences: rw,
    clouds: rw,
    transactions: rw,
    resellerUtils: rw,
    repurchase: rw,
    role_reselleradmin: rw,
    timetable: rw,
    content: rw,
  },
  GROUPADMIN: { role_groupadmin: rw },
  SCHOOLADMIN: {
    orders: r,
    institutions: rw,
    users: rw,
    books: r,
    clouds: r,
    role_schooladmin: rw,
    timetable: rw,
    content: rw,
  },
  TEACHER: {
    orders: r,
    bundles: r,
    institutions: r,
    users: r,
    books: r,
    clouds: r,
    dashboard_teacher: r,
    role_teacher: rw,
    content: rw,
  },
  STUDENT: { users: r, books: r, clouds: r, role_student: rw },
  PUBLIC: {},
};

const SCOPE_TABLE: Record<string, PermissionTree> = {
  U_ORDER_DISCOUNT: { orders: withChildren(r, { items: { children: { discount: rw } } }) },
  U_OPERATIONS: {
    operations: rw,
    orders: withChildren(rw, { items: { children: { discount: r, salesStatus: rw } } }),
    quotableItems: rw,
    bundles: rw,
    institutions: rw,
  },
  U_SALES: { sales: rw, orders: withChildren(r, { items: { children: { salesStatus: rw } } }) },
  U_LICENCES: { licences: rw },
  U_POPULATESCHOOLCLOUDS: { institutionClouds: { read: true, write: false } },
};

function flattenInto(map: PermissionMap, tree: Record<string, PermissionNode>, parentPath: string, parent?: Permission) {
  for (const [name, node] of Object.entries(tree)) {
    const path = parentPath ? `${parentPath}.${name}` : name;
    // A child states its own right, else opt-in paths start closed, else it inherits its parent's.
    const inherit = (own: boolean | undefined, fromParent: boolean | undefined) =>
      own ?? (parent === undefined || OPT_IN_PATHS.has(path) ? false : fromParent ?? false);
    const permission = { read: inherit(node.read, parent?.read), write: inherit(node.write, parent?.write) };
    map[path] = permission;
    if (node.children) flattenInto(map, node.children, path, permission);
  }
}

export function flattenPermissionTree(tree: PermissionTree): PermissionMap {
  const map: PermissionMap = {};
  flattenInto(map, tree, '');
  return map;
}

/**
 * The rights of a role and its scopes together: an area is readable (or
 * writable) when the role or any scope allows it. Unknown names add nothing.
 */
export function joinPermissions(role: string | undefined | null, scopes: readonly string[] = []): PermissionMap {
  const trees = [role, ...scopes]
    .filter((name): name is string => typeof name === 'string' && name !== '')
    .map((name) => ROLE_TABLE[name.toUpperCase()] ?? SCOPE_TABLE[name.toUpperCase()])
    .filter((tree): tree is PermissionTree => tree !== undefined);
  const joined: PermissionMap = {};
  for (const tree of trees) {
    for (const [path, permission] of Object.entries(flattenPermissionTree(tree))) {
      const held = joined[path] ?? { read: false, write: false };
      joined[path] = { read: held.read || permission.read, write: held.write || permission.write };
    }
  }
  return joined;
}
