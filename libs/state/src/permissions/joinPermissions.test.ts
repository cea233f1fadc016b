import { describe, expect, it } from 'vitest';
import { joinPermissions } from './joinPermissions';

describe('joinPermissions', () => {
  it('unites a teacher with the sales scope, upper-casing both', () => {
    const permissions = joinPermissions('Teacher', ['U_Sales']);
    expect(permissions.orders).toEqual({ read: true, write: false });
    expect(permissions['orders.items.salesStatus']).toEqual({ read: true, write: true });
    expect(permissions.sales).toEqual({ read: true, write: true });
    expect(permissions.role_teacher).toEqual({ read: true, write: true });
  });

  it('keeps opt-in paths closed unless a node opens them', () => {
    const admin = joinPermissions('Admin');
    expect(admin['orders.items']).toEqual({ read: true, write: false });
    expect(admin['orders.items.discount']).toEqual({ read: true, write: true });
    expect(admin['institutions.create']).toEqual({ read: true, write: true });
    const operations = joinPermissions('Public', ['U_OPERATIONS']);
    expect(operations['orders.items']).toEqual({ read: true, write: true });
    expect(operations['orders.items.discount']).toEqual({ read: true, write: false });
  });

  it('adds nothing for unknown roles and scopes', () => {
    expect(joinPermissions('Janitor', ['U_UNKNOWN'])).toEqual({});
    expect(joinPermissions('Student', ['U_PopulateSchoolClouds']).institutionClouds).toEqual({ read: true, write: false });
  });
});
