// The local platform inside a unit test (Node only), and the fetch wrapper's refusal as it
// behaves inside the shell.
import { HttpError } from '@quillmere/fetch-wrapper';

export { startSignedInPlatform, type SignedInPlatform } from '@quillmere/test-platform/in-process';

/** The web view's fetch as the fetch wrapper uses it inside the shell: a refusal throws `HttpError`. */
export async function shellLikeSend(url: string, init: RequestInit): Promise<Response> {
  const response = await fetch(url, init);
  if (response.ok) return response;
  throw new HttpError(response.status, await response.text());
}
