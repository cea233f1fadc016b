// Reaching the reader in the program's page: the signed-in home page, then a reader address.

/** Waits for the home page with the demo student's five clouds; the page's text in the error. */
export async function waitForHome(driver, timeout = 20_000) {
  const cards = () => driver.executeScript(() => document.querySelectorAll('[data-testid="cloud-card"]').length);
  await driver.wait(async () => (await cards()) === 5, timeout).catch(async (error) => {
    const shown = await driver.executeScript('return document.body.innerText').catch(() => '?');
    throw new Error(`${error.message}; the page showed ${JSON.stringify(shown)}`);
  });
}

/** Opens a reader address from the home page the way the app's router follows a link. */
export async function openReader(driver, cloud, book, place) {
  await waitForHome(driver, 45_000);
  await driver.executeScript((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/read/${cloud}/${book}?p=${place}`);
}
