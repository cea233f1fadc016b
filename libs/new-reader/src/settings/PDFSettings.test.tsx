import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { Provider } from 'react-redux';
import { pdfActions, type QuillmereStore } from '@quillmere/state';
import { toolbarStore } from '../testing/testReader';
import { ConnectedPDFSettings } from './PDFSettings';

let store: QuillmereStore;
const settings = () => store.getState().PDFState.settings;
const choice = (name: string) => screen.getByRole('radio', { name });
const chosen = () => screen.getAllByRole('radio').filter((item) => item.getAttribute('aria-checked') === 'true').map((item) => item.textContent);

function show() {
  render(
    <Provider store={store}>
      <ConnectedPDFSettings />
    </Provider>,
  );
}

beforeEach(() => {
  store = toolbarStore();
});
afterEach(cleanup);

describe('ConnectedPDFSettings', () => {
  it('shows the version and the stored choices, with no page-layout row', () => {
    show();
    expect(screen.getByText('Version: 2.0.27')).toBeTruthy();
    expect(chosen()).toEqual(['Enabled', 'Horizontal', 'Medium']);
    expect(screen.getAllByRole('radiogroup')).toHaveLength(3);
    for (const row of ['Dark Mode', 'Page Flow', 'Gutter Size']) expect(screen.getByRole('radiogroup', { name: row })).toBeTruthy();
  });

  it.each([
    ['Disabled', { darkMode: false }],
    ['Vertical', { flow: 'Vertical' }],
    ['None', { gutterSize: 0 }],
    ['Large', { gutterSize: 32 }],
  ])('writes "%s" at once', (name, change) => {
    show();
    fireEvent.click(choice(name));
    expect(settings()).toMatchObject(change);
    expect(choice(name).getAttribute('aria-checked')).toBe('true');
  });

  it('keeps a choice when it is pressed again: a row is never emptied', () => {
    show();
    fireEvent.click(choice('Medium'));
    expect(settings().gutterSize).toBe(16);
    expect(chosen()).toEqual(['Enabled', 'Horizontal', 'Medium']);
  });

  it('reads a stored flow it does not know as horizontal, and writes only the two flows', () => {
    store.dispatch(pdfActions.updatePDFSettings({ flow: 'Wrapped' }));
    show();
    expect(choice('Horizontal').getAttribute('aria-checked')).toBe('true');
    fireEvent.click(choice('Vertical'));
    fireEvent.click(choice('Horizontal'));
    expect(settings().flow).toBe('Horizontal');
  });
});
