import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { fakeJwt } from '@quillmere/common/testing';
import { json, testStore } from '@quillmere/state/testing';

export const SAM = '65a0000000000000000000a1';
export const TARA = '65a0000000000000000000b1';

/** An access token of the given person; `n` tells renewals of the same person apart. */
export function tokenOf(sub: string, n = 1): string {
  return fakeJwt({ sub, userId: sub, n });
}

const cloud = (id: string, name: string) => ({ id, name, members: [], admins: [], books: [], created: 0, updated: 0, deleted: false });

/**
 * A store whose full loads answer with one cloud named after the person whose token asked, so a
 * test can tell whose records the store holds; `failLoads` makes that many full loads answer 500.
 */
export function frameStore(options: { failLoads?: number } = {}) {
  let failures = options.failLoads ?? 0;
  const made = testStore((request) => {
    if (!request.url.endsWith('/api/qm/v14/get/all')) return json({ result: {} });
    if (failures > 0) {
      failures -= 1;
      return json({ error: 'down' }, 500);
    }
    const token = String(request.headers.Authorization ?? '').replace(/^Bearer /, '');
    const sub = JSON.parse(Buffer.from(token.split('.')[1] ?? '', 'base64url').toString() || '{}').sub ?? 'nobody';
    return json({ result: { serverMillisec: 1000, users: [], books: [], clouds: [cloud(`cloud-of-${sub}`, `Cloud of ${sub}`)] } });
  });
  const fullLoads = () => made.requests.filter((r) => r.url.endsWith('/api/qm/v14/get/all'));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={made.store}>{children}</Provider>;
  return { ...made, fullLoads, wrapper };
}
