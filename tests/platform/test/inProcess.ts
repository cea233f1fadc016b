// The platform inside another suite's test process: started on free ports, with the demo student
// and teacher signed in through the stand-in browser.
import { startPlatform, type Platform } from '../src/platform.ts';
import { signIn, student, teacher } from './helpers.ts';

export type { FaultAction } from '../src/traffic.ts';

export interface SignedInPlatform {
  platform: Platform;
  tokens: { student: string; teacher: string };
}

export async function startSignedInPlatform(): Promise<SignedInPlatform> {
  const platform = await startPlatform();
  const [s, t] = await Promise.all([signIn(platform, student(platform)), signIn(platform, teacher(platform))]);
  return { platform, tokens: { student: s.access_token, teacher: t.access_token } };
}
