import { execFileSync } from 'node:child_process';
import { loadEnv, type Plugin } from 'vite';
import type { BuildMode } from './buildValueTypes.ts';
import { resolveBuildValues } from './resolveBuildValues.ts';

/** The global that the bundle reads its build values from (see buildValues.ts). */
export const BUILD_VALUES_GLOBAL = '__QM_BUILD_VALUES__';

/** The values the plugin fixes, for configurations that set the global themselves. */
export { resolveBuildValues };

function gitCommit(cwd: string): { sha: string; date: string } {
  try {
    const out = execFileSync('git', ['log', '-1', '--format=%h%n%cI'], { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    const [sha = '', date = ''] = out.trim().split('\n');
    return { sha, date };
  } catch {
    return { sha: '', date: '' };
  }
}

/**
 * Any build other than an explicit development or test one counts as
 * production, so that a build under a custom mode name is checked as well.
 */
function buildModeOf(command: 'build' | 'serve', mode: string): BuildMode {
  if (mode === 'test') return 'test';
  if (mode === 'development') return 'development';
  return command === 'build' ? 'production' : 'development';
}

/**
 * Fixes the web client's build values into the bundle. Values come from QM_*
 * variables of the environment or of the project's .env files; the commit id
 * and time default to the checkout's last commit. An invalid set (for example
 * a production build without an API origin) stops the build.
 */
export function quillmereBuildValues(): Plugin {
  return {
    name: 'quillmere-build-values',
    config(userConfig, { command, mode }) {
      const root = userConfig.root ?? process.cwd();
      const env: Record<string, string | undefined> = { ...loadEnv(mode, userConfig.envDir || root, 'QM_'), ...process.env };
      if (env.QM_COMMIT_SHA === undefined || env.QM_COMMIT_DATE === undefined) {
        const commit = gitCommit(root);
        env.QM_COMMIT_SHA ??= commit.sha;
        env.QM_COMMIT_DATE ??= commit.date;
      }
      const values = resolveBuildValues(env, buildModeOf(command, mode));
      return { define: { [BUILD_VALUES_GLOBAL]: JSON.stringify(values) } };
    },
  };
}
