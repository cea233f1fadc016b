// Web client modules for the program's page: an entry script, resolved from the repository root,
// bundled by esbuild into one script that the page runs.

import { join } from 'node:path';
import { build } from 'esbuild';
import { By } from 'selenium-webdriver';
import { makeHome, repo, startShell, waitForPage } from '../harness.mjs';

/** Bundles the module text `entry` into one browser script and answers its text. */
export async function bundleForPage(entry) {
  const out = await build({
    stdin: { contents: entry, resolveDir: repo, loader: 'ts' },
    bundle: true,
    format: 'iife',
    platform: 'browser',
    write: false,
    jsx: 'automatic',
    logLevel: 'error',
    define: { 'process.env.NODE_ENV': '"production"' },
    loader: { '.svg': 'text' },
    // The sign-in client's CommonJS build lets the bundle load even where the ES build lacks a
    // name the sign-in code imports.
    alias: { 'oidc-client-ts': join(repo, 'node_modules/oidc-client-ts/dist/umd/oidc-client-ts.js') },
  });
  return out.outputFiles[0].text;
}

/**
 * Bundles the page module at `entryFile` (relative to the repository) into one browser script, as
 * the client's build does (tree-shaken, production React), with `define` replacing globals as a
 * build's values do. Answers the script's text.
 */
export async function bundlePage(entryFile, define = {}) {
  const out = await build({
    entryPoints: [join(repo, entryFile)],
    bundle: true,
    format: 'iife',
    platform: 'browser',
    write: false,
    jsx: 'automatic',
    logLevel: 'error',
    define: { 'process.env.NODE_ENV': '"production"', ...define },
    // Images are addresses, as the client's build makes them.
    loader: { '.svg': 'dataurl' },
  });
  return out.outputFiles[0].text;
}

/**
 * Bundles the page module at `entryFile` (relative to the repository) into one browser script,
 * and its style sheets into one sheet run through Tailwind with `tailwindConfig`, as the client's
 * build makes its styles. Answers {js, css}.
 */
export async function bundlePageWithStyles(entryFile, tailwindConfig) {
  const out = await build({
    entryPoints: [join(repo, entryFile)],
    bundle: true,
    format: 'iife',
    platform: 'browser',
    write: false,
    outdir: join(repo, 'build', 'page-bundle'),
    jsx: 'automatic',
    logLevel: 'error',
    define: { 'process.env.NODE_ENV': '"production"' },
    // Images are addresses, as the client's build makes them.
    loader: { '.svg': 'dataurl' },
  });
  const [{ default: postcss }, { default: tailwindcss }] = await Promise.all([import('postcss'), import('tailwindcss')]);
  const sheet = out.outputFiles.find((file) => file.path.endsWith('.css'))?.text ?? '';
  const css = (await postcss([tailwindcss(tailwindConfig)]).process(sheet, { from: undefined })).css;
  return { js: out.outputFiles.find((file) => file.path.endsWith('.js')).text, css };
}

/** Adds a style sheet to the program's page. */
export async function injectStyles(driver, css) {
  await waitForPage(driver);
  await driver.executeScript((text) => {
    const style = document.createElement('style');
    style.textContent = text;
    document.head.append(style);
  }, css);
}

/** Runs a bundle in the program's page once the page has loaded. */
export async function injectBundle(driver, code) {
  await waitForPage(driver);
  await driver.executeScript(code);
}

/**
 * Starts the program with a new home and puts the page module `entryFile` (bundled with its
 * styles, `tailwindConfig`) over its page; waits until `readySelector` matches one element.
 * Answers {home, shell}.
 */
export async function startWithPage(entryFile, tailwindConfig, readySelector, what) {
  const [page, started] = await Promise.all([
    bundlePageWithStyles(entryFile, tailwindConfig),
    (async () => {
      const home = makeHome();
      return { home, shell: await startShell(home) };
    })(),
  ]);
  await injectStyles(started.shell.driver, page.css);
  await injectBundle(started.shell.driver, page.js);
  await started.shell.driver.wait(
    async () => (await started.shell.driver.findElements(By.css(readySelector))).length === 1,
    20_000,
    `${what} did not start`,
  );
  return started;
}
