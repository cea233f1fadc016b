// The two engines the reader runs in, for the benchmarks that time a page script in both: the
// real program's WebKitGTK (through WebKitWebDriver) and Debian's headless Chromium.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { makeHome, startShell, waitForPage } from '../../tests/shell/harness.mjs';

/**
 * Runs `script` in a page of the real program, then `measure(driver)`; answers the engine's name
 * and what `measure` answered. The page's scripts may run for up to five minutes.
 */
export async function inProgram(script, measure) {
  const home = makeHome();
  const shell = await startShell(home);
  try {
    await waitForPage(shell.driver);
    await shell.driver.manage().setTimeouts({ script: 300_000 });
    await shell.driver.executeScript(script);
    const agent = await shell.driver.executeScript('return navigator.userAgent');
    const result = await measure(shell.driver);
    return { engine: `WebKitGTK (${agent.match(/AppleWebKit\/[\d.]+/)?.[0] ?? agent})`, ...result };
  } finally {
    await shell.stop();
    home.remove();
  }
}

/** The same in an empty page of headless Chromium, with `measure(page)`; `args` are the browser's own. */
export async function inChromium(script, measure, { args = [], viewport } = {}) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), ...args] });
  try {
    const page = await browser.newPage(viewport ? { viewport } : {});
    await page.setContent('<!doctype html><html><body></body></html>');
    await page.addScriptTag({ content: script });
    const result = await measure(page);
    return { engine: `Chromium ${browser.version()}`, ...result };
  } finally {
    await browser.close();
  }
}
