/**
 * Stands in for the system browser of a desktop: `fake-browser <url>` follows the sign-in (or
 * sign-out) and then launches the program with the redirect URL as its argument, as the desktop
 * does for a registered URL scheme. Environment:
 *   QM_BROWSER_USER, QM_BROWSER_PASSWORD  the account to sign in with (default: the demo student)
 *   QM_BROWSER_LAUNCH                     the program to launch with the URL; without it the URL is printed
 */
import { spawn } from 'node:child_process';
import { demoSchool } from '../seed/demo-school.ts';
import { followSignIn } from './stand-in.ts';

const [startUrl] = process.argv.slice(2);
if (!startUrl) {
  console.error('usage: fake-browser <authorisation or end-session URL>');
  process.exit(2);
}
const student = demoSchool('').accounts.find((a) => a.role === 'Student')!;
const credentials = {
  email: process.env.QM_BROWSER_USER ?? student.email,
  password: process.env.QM_BROWSER_PASSWORD ?? student.password,
};
const launch = process.env.QM_BROWSER_LAUNCH;

try {
  await followSignIn(startUrl, {
    credentials,
    onRedirect: (url) =>
      new Promise<void>((resolve, reject) => {
        if (!launch) {
          console.log(url);
          return resolve();
        }
        // Detached like a desktop launch: the program may keep running after this script ends.
        const child = spawn(launch, [url], { stdio: 'inherit', detached: true });
        child.once('error', reject);
        child.once('spawn', () => {
          child.unref();
          resolve();
        });
      }),
  });
} catch (err) {
  console.error(`fake-browser: ${err instanceof Error ? err.message : String(err)}`);
  process.exit(1);
}
