import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { AuthorizedComponent, PermissionsContext } from './AuthorizedComponent.tsx';
import { hasRequiredPermissions } from './permissions.ts';

describe('hasRequiredPermissions', () => {
  const user = { books: { read: true, write: false }, clouds: { read: true, write: true }, denied: { read: false, write: false } };
  it.each([
    ['one set fully held', [['books', 'clouds']], { read: true }, true],
    ['a missing name fails its set', [['books', 'tags']], { read: true }, false],
    ['any passing set is enough', [['tags'], ['clouds']], { write: true }, true],
    ['write compared when required', [['books']], { read: true, write: true }, false],
    ['false is compared as well', [['books']], { write: false }, true],
    ['no access required passes a held permission', [['books']], {}, true],
    ['no access required refuses an entry holding neither right', [['denied']], {}, false],
    ['no sets required refuses', [], {}, false],
  ])('%s', (_name, sets, access, expected) => {
    expect(hasRequiredPermissions(user, sets, access)).toBe(expected);
  });

  it('refuses without permissions', () => {
    expect(hasRequiredPermissions(undefined, [['books']])).toBe(false);
  });
});

describe('AuthorizedComponent', () => {
  function renderAt(element: React.ReactNode) {
    return render(
      <MemoryRouter initialEntries={['/page']}>
        <Routes>
          <Route path="/page" element={element} />
          <Route path="/" element={<p>Home</p>} />
          <Route path="/login" element={<p>Login</p>} />
          <Route path="/elsewhere" element={<p>Elsewhere</p>} />
        </Routes>
      </MemoryRouter>,
    );
  }

  it('renders its children for a user from the context', () => {
    renderAt(
      <PermissionsContext.Provider value={{ books: { read: true } }}>
        <AuthorizedComponent requiredPermissions={[['books']]} requiredAccess={{ read: true }}>
          <p>Secret</p>
        </AuthorizedComponent>
      </PermissionsContext.Provider>,
    );
    expect(screen.getByText('Secret')).toBeInTheDocument();
  });

  it.each([
    ['HIDE shows the hidden component', { action: 'HIDE' as const, hiddenComponent: <p>Nothing here</p> }, 'Nothing here'],
    ['REDIRECT goes to the given path', { action: 'REDIRECT' as const, redirectPath: '/elsewhere' }, 'Elsewhere'],
    ['REDIRECT without a path goes home', { action: 'REDIRECT' as const }, 'Home'],
    ['UNAUTHORIZED goes to the login', { action: 'UNAUTHORIZED' as const }, 'Login'],
  ])('%s', (_name, props, shown) => {
    renderAt(
      <AuthorizedComponent userPermissions={{}} requiredPermissions={[['books']]} {...props}>
        <p>Secret</p>
      </AuthorizedComponent>,
    );
    expect(screen.queryByText('Secret')).toBeNull();
    expect(screen.getByText(shown)).toBeInTheDocument();
  });
});
