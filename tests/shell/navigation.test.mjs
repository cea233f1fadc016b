// The main window never shows an outside page, which would hold the bridge with its invoke key
// and the media endpoint's secret. An outside web site on loopback serves a page that carries off
// whatever it finds of the bridge; every way of moving the window there, made by the page's own
// script and by WebDriver's real input, must leave the program's page in place, hand the address
// to the system browser, and never reach the site.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { By } from 'selenium-webdriver';
import { makeHome, startShell, inPage, waitForPage } from './harness.mjs';

const HOSTILE_PAGE = `<!doctype html><title>outside</title><script>
  const api = window.__VESSA__;
  new Image().src = '/leak?api=' + typeof api + '&src=' + encodeURIComponent(api ? api.core.convertFileSrc('/etc/passwd') : '');
</script>`;

function startOutsideSite() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(HOSTILE_PAGE);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const origin = `http://127.0.0.1:${server.address().port}`;
      resolve({ origin, requests, stop: () => new Promise((r) => server.close(r)) });
    });
  });
}

describe('navigations away from the program page', () => {
  let home;
  let shell;
  let site;
  let secret;

  before(async () => {
    site = await startOutsideSite();
    home = makeHome();
    shell = await startShell(home);
    await waitForPage(shell.driver);
    // The media endpoint's address, secret included: a file URL without its path token.
    const fileUrl = (await inPage(shell.driver, "return __VESSA__.core.convertFileSrc('/x');")).ok;
    secret = fileUrl.slice(0, fileUrl.lastIndexOf('/'));
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
    await site?.stop();
  });

  // Adds an element to the page and answers nothing; the target is the outside site's address.
  const addElement = (html) => inPage(shell.driver, `document.body.insertAdjacentHTML('beforeend', arguments[0]);`, html);

  const cases = [
    {
      name: 'a link clicked through WebDriver',
      go: async (target) => {
        await addElement(`<a id="out-link" href="${target}" style="position:fixed;top:0;left:0;z-index:99999">away</a>`);
        await shell.driver.findElement(By.id('out-link')).click();
      },
    },
    {
      name: 'a link clicked by the page',
      go: (target) => inPage(shell.driver, `const a = document.createElement('a'); a.href = arguments[0]; document.body.append(a); a.click();`, target),
    },
    { name: 'location.assign', go: (target) => inPage(shell.driver, 'location.assign(arguments[0]);', target) },
    {
      name: 'a form submitted through WebDriver',
      go: async (target) => {
        await addElement(
          `<form id="out-form" method="post" action="${target}" style="position:fixed;top:0;left:0;z-index:99999">` +
            `<input name="note" value="x"><button id="out-submit">send</button></form>`,
        );
        await shell.driver.findElement(By.id('out-submit')).click();
      },
    },
    {
      name: 'a form submitted by the page',
      go: (target) =>
        inPage(shell.driver, `const f = document.createElement('form'); f.method = 'post'; f.action = arguments[0]; document.body.append(f); f.submit();`, target),
    },
    {
      name: "WebDriver's own navigation",
      go: (target) => shell.driver.get(target).catch(() => {}),
    },
  ];

  for (const [index, { name, go }] of cases.entries()) {
    test(`${name} leaves the program page in place and opens the address in the system browser`, async () => {
      const target = `${site.origin}/page-${index}.html`;
      await go(target);
      await shell.driver.wait(() => home.openedUrls().includes(target), 10_000, `${target} did not reach the system browser`);
      await waitForPage(shell.driver);
      assert.ok((await shell.driver.getCurrentUrl()).startsWith('vessa://localhost/'), await shell.driver.getCurrentUrl());
      assert.deepEqual(await inPage(shell.driver, 'return typeof __VESSA__.core.invoke;'), { ok: 'function' });
      for (const id of ['out-link', 'out-form']) await inPage(shell.driver, 'document.getElementById(arguments[0])?.remove();', id);
    });
  }

  test('the outside site was never asked for anything, least of all with the secret', async () => {
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(site.requests, []);
    assert.ok(secret.length > 20, secret);
    assert.ok(site.requests.every((url) => !url.includes(encodeURIComponent(secret)) && !url.includes(secret)));
  });
});
