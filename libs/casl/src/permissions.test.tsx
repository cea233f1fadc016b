import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { fakeJwt as jwt } from '@quillmere/common/testing';
import { Action, Can, PermissionsProvider, Subject, decodeJwt, defineRules, isAuthorized, type DecodedToken, type SubjectName } from './index';

type Grant = [role: string | undefined, scopes: string[], action: Action, subject: SubjectName, allowed: boolean];

describe('defineRules', () => {
  it.each<Grant>([
    ['Teacher', [], 'Read', 'Teacher', true],
    ['Teacher', [], 'Read', 'Orders', true],
    ['Teacher', [], 'Write', 'Users', false],
    ['Teacher', [], 'Read', 'DashboardTeacher', true],
    ['Student', ['U_Sales'], 'Write', 'Sales', true],
    ['Student', ['U_Sales'], 'Read', 'Sales', true],
    ['Student', [], 'Read', 'Sales', false],
    ['Student', ['U_Order_Discount'], 'Write', 'OrdersDiscount', true],
    ['Student', ['U_Publisher_Author', 'U_Populate_School_Clouds', 'U_Unknown'], 'Write', 'Books', false],
    ['ResellerAdmin', [], 'Read', 'OrdersDiscount', true],
    ['ResellerAdmin', [], 'Write', 'OrdersDiscount', false],
    ['ResellerAdmin', [], 'Write', 'Reselleradmin', true],
    ['SchoolAdmin', [], 'Write', 'Schooladmin', true],
    ['SchoolAdmin', [], 'Write', 'Users', false],
    // Admin and RoleAdmin are one value, so a grant of either is a grant of both.
    ['Admin', [], 'Write', 'Admin', true],
    ['Admin', [], 'Read', 'AppModules', true],
    ['GroupAdmin', [], 'Read', 'GroupAdmin', true],
    [undefined, [], 'Write', 'Public', true],
    [undefined, [], 'Read', 'Books', false],
    ['Janitor', [], 'Write', 'Public', false],
  ])('%s with %j: %s %s is %s', (role, scopes, action, subject, allowed) => {
    expect(defineRules(role, scopes).can(action, Subject[subject])).toBe(allowed);
  });
});

describe('isAuthorized', () => {
  const student = defineRules('Student');
  it.each<[string, Parameters<typeof isAuthorized>[1], boolean]>([
    ['one of two maps passing', [{ Users: 'Write' }, { Books: 'Read' }], true],
    ['a map with one subject missing', [{ Books: 'Read', Orders: 'Read' }], false],
    ['an empty list', [], false],
    ['an empty map', [{}], true],
    ['an unknown subject name', [{ Nonsense: 'Read' } as never], false],
  ])('%s', (_name, maps, expected) => {
    expect(isAuthorized(student, maps)).toBe(expected);
  });
});

describe('decodeJwt', () => {
  it('answers the header and payload of the platform token, and null for anything else', () => {
    expect(decodeJwt(jwt({ sub: 'u1', role: 'Teacher' }))?.payload).toEqual({ sub: 'u1', role: 'Teacher' });
    expect(decodeJwt('not a token')).toBeNull();
  });
});

describe('Can and PermissionsProvider', () => {
  const token = (role: string, userScopes: string[] = []) => ({ role, userScopes }) as unknown as DecodedToken;

  it('renders by the ability of the provided token and nothing without a user', () => {
    const view = (t: DecodedToken | null) => (
      <PermissionsProvider token={t}>
        <Can I="Read" a={Subject.DashboardTeacher}>
          <span>dashboard</span>
        </Can>
        <Can I="Write" a={Subject.Users} not>
          <span>read only</span>
        </Can>
      </PermissionsProvider>
    );
    const { rerender } = render(view(token('Teacher')));
    expect(screen.queryByText('dashboard')).not.toBeNull();
    expect(screen.queryByText('read only')).not.toBeNull();

    rerender(view(token('Student')));
    expect(screen.queryByText('dashboard')).toBeNull();

    rerender(view(null));
    expect(screen.queryByText('dashboard')).toBeNull();
  });

  it('treats a token without a role as Public', () => {
    render(
      <PermissionsProvider token={token('')}>
        <Can I="Write" a={Subject.Public}>
          {(allowed) => <span>{allowed ? 'public' : 'none'}</span>}
        </Can>
      </PermissionsProvider>,
    );
    expect(screen.queryByText('public')).not.toBeNull();
  });
});
