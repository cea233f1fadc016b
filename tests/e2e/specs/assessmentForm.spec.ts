import { expect, test, type Page } from '@playwright/test';
import { DEMO_CLOUD_IDS, FORM_ASSESSMENT_IDS, FORM_ATTEMPT_IDS } from '../../platform/src/seed/demo-school.ts';
import { useReaderApp } from '../support/readerApp.ts';

const app = useReaderApp(5196);

async function signInStudent(page: Page) {
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', 'sam.student@demo-school.test');
  await page.fill('input[name=password]', 'student-pass');
  await page.click('button[type=submit]');
  await expect(page.locator(`[data-testid="cloud-card"][data-cloud-id="${DEMO_CLOUD_IDS.science}"]`)).toBeVisible({ timeout: 45_000 });
}

test('smoke', async ({ page }) => {
  page.on('console', (m) => m.type() === 'error' && console.log('console:', m.text()));
  page.on('pageerror', (e) => console.log('pageerror:', e.message));
  await page.setViewportSize({ width: 1100, height: 800 });
  await signInStudent(page);
  await page.goto(`${app.origin}/assessment/${FORM_ASSESSMENT_IDS.handling}`);
  await page.waitForTimeout(3000);
  await page.screenshot({ path: '/tmp/q2shots/selection.png', fullPage: true });
  await page.goto(`${app.origin}/attempt/${FORM_ATTEMPT_IDS.handlingDraft}`);
  await page.waitForTimeout(4000);
  await page.screenshot({ path: '/tmp/q2shots/form.png', fullPage: true });
});
