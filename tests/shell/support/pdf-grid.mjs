// Reading the PDF reader's page grid from the program's page.

/** The text of a page's text layer in the PDF grid, or null while that cell has none. */
export const textLayerOf = (driver, position) =>
  driver.executeScript(
    (p) => document.querySelector(`.qm-pdf-grid-cell[data-position="${p}"] .textLayer`)?.textContent ?? null,
    position,
  );

/** The grid cell under the centre of the PDF's scroll area. */
export const centreCell = (driver) =>
  driver.executeScript(() => {
    const area = document.querySelector('[data-testid="pdf-scroll"]');
    if (!area) return null;
    const box = area.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return Number(hit?.closest('.qm-pdf-grid-cell')?.dataset.position ?? NaN);
  });
