// @vitest-environment jsdom
import { cleanup, act, render } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(cleanup);
import { Page, usePageContext } from './Page';

function Subtitles({ values }: { values: string[] }) {
  const { setPageSubtitles } = usePageContext();
  useEffect(() => setPageSubtitles(...values), [values.join('|')]); // eslint-disable-line react-hooks/exhaustive-deps -- the subtitles are compared by content, since each render passes a new list
  return null;
}

describe('window titles', () => {
  it('puts the root title before the page title and follows a change of title', () => {
    const view = render(<Page title="Home">x</Page>);
    expect(document.title).toBe('Quillmere App | Home');
    view.rerender(<Page title="Content">x</Page>);
    expect(document.title).toBe('Quillmere App | Content');
  });

  it('rewrites the title at once when subtitles are set, without rendering the page again', () => {
    let renders = 0;
    let setter: ((...s: string[]) => void) | undefined;
    function Child() {
      renders += 1;
      setter = usePageContext().setPageSubtitles;
      return null;
    }
    render(
      <Page title="Reader">
        <Child />
      </Page>,
    );
    const before = renders;
    act(() => setter!('Demo Reader PDF', 'Chapter 2'));
    expect(document.title).toBe('Quillmere App | Reader | Demo Reader PDF | Chapter 2');
    expect(renders).toBe(before);
  });

  it('keeps the subtitles when the page title changes', () => {
    const view = render(
      <Page title="Reader">
        <Subtitles values={['Book']} />
      </Page>,
    );
    view.rerender(
      <Page title="Reading">
        <Subtitles values={['Book']} />
      </Page>,
    );
    expect(document.title).toBe('Quillmere App | Reading | Book');
  });

  it('clears every subtitle when one of two setters unmounts', () => {
    function Two() {
      const [showInner, setShowInner] = useState(true);
      (window as unknown as { hideInner: () => void }).hideInner = () => setShowInner(false);
      return (
        <>
          <Subtitles values={['Outer']} />
          {showInner && <Subtitles values={['Outer', 'Inner']} />}
        </>
      );
    }
    render(
      <Page title="Reader">
        <Two />
      </Page>,
    );
    expect(document.title).toBe('Quillmere App | Reader | Outer | Inner');
    act(() => (window as unknown as { hideInner: () => void }).hideInner());
    expect(document.title).toBe('Quillmere App | Reader');
  });

  it('refuses to give a page context outside a page', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Subtitles values={[]} />)).toThrow('usePageContext must be used within a Page component');
  });
});
