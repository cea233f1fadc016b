// The content manager in the program's "/content" frame: the platform's stand-in, whose "Home"
// posts HOME to the page, the way home from there.

import { By } from 'selenium-webdriver';

/** Presses the content manager's "Home" inside its frame and comes back to the page. */
export async function pressContentManagerHome(driver) {
  const frame = await driver.wait(async () => (await driver.findElements(By.css('iframe[title="Content manager"]')))[0], 10_000, 'no content manager frame');
  await driver.switchTo().frame(frame);
  try {
    await (await driver.wait(async () => (await driver.findElements(By.id('home')))[0], 15_000, 'the content manager did not load')).click();
  } finally {
    await driver.switchTo().defaultContent();
  }
}
