import type { AuthContextUser } from '@quillmere/common';

/** Roles that the platform puts into the access token's `role` claim. */
export const Role = {
  Admin: 'Admin',
  ResellerAdmin: 'ResellerAdmin',
  SchoolAdmin: 'SchoolAdmin',
  GroupAdmin: 'GroupAdmin',
  Teacher: 'Teacher',
  Student: 'Student',
  Public: 'Public',
} as const;
export type Role = (typeof Role)[keyof typeof Role];

/** Extra scopes from the token's `userScopes` claim. */
export const Scope = {
  U_Publisher_Author: 'U_Publisher_Author',
  U_Populate_School_Clouds: 'U_Populate_School_Clouds',
  U_Sales: 'U_Sales',
  U_Order_Discount: 'U_Order_Discount',
} as const;
export type Scope = (typeof Scope)[keyof typeof Scope];

export const Action = {
  Read: 'Read',
  Write: 'Write',
} as const;
export type Action = (typeof Action)[keyof typeof Action];

/**
 * What a permission is about. The three role subjects with short member names
 * carry older values, and `Admin` and `RoleAdmin` share one value, so callers
 * must use the member names and never spell the values.
 */
export const Subject = {
  Orders: 'Orders',
  Bundles: 'Bundles',
  QuotableItems: 'QuotableItems',
  Institutions: 'Institutions',
  Users: 'Users',
  Books: 'Books',
  Transactions: 'Transactions',
  Clouds: 'Clouds',
  ResellerUtils: 'ResellerUtils',
  Repurchase: 'Repurchase',
  DashboardTeacher: 'DashboardTeacher',
  Sales: 'Sales',
  OrdersDiscount: 'OrdersDiscount',
  InstitutionsResellers: 'InstitutionsResellers',
  InstitutionsCreate: 'InstitutionsCreate',
  Licences: 'Licences',
  AppModules: 'AppModules',
  Admin: 'RoleAdmin',
  Reselleradmin: 'RoleReselleradmin',
  Schooladmin: 'RoleSchooladmin',
  ResellerAdmin: 'ResellerAdmin',
  SchoolAdmin: 'SchoolAdmin',
  GroupAdmin: 'GroupAdmin',
  Teacher: 'Teacher',
  Student: 'Student',
  Public: 'Public',
  RoleAdmin: 'RoleAdmin',
} as const;
export type SubjectName = keyof typeof Subject;
export type Subject = (typeof Subject)[SubjectName];

/** Subjects (by member name) with the action each needs. */
export type PermissionsMap = Partial<Record<SubjectName, Action>>;

/** The decoded access token, as sign-in gives it to the permissions. */
export type DecodedToken = AuthContextUser;
