// The local platform inside a unit test: started on free ports, with the seeded people signed in
// through the stand-in browser. Only for tests that run in Node.
import { HttpError } from '@quillmere/fetch-wrapper';
import { startPlatform, type Platform } from '../../../../tests/platform/src/platform.ts';
import { signIn } from '../../../../tests/platform/test/helpers.ts';

export interface SignedInPlatform {
  platform: Platform;
  tokens: { student: string; teacher: string };
}

export async function startSignedInPlatform(): Promise<SignedInPlatform> {
  const platform = await startPlatform();
  const account = (role: string) => platform.seed.accounts.find((a) => a.role === role)!;
  const [student, teacher] = await Promise.all([signIn(platform, account('Student')), signIn(platform, account('Teacher'))]);
  return { platform, tokens: { student: student.access_token, teacher: teacher.access_token } };
}

/** The web view's fetch as the fetch wrapper uses it inside the shell: a refusal throws `HttpError`. */
export async function shellLikeSend(url: string, init: RequestInit): Promise<Response> {
  const response = await fetch(url, init);
  if (response.ok) return response;
  throw new HttpError(response.status, await response.text());
}
