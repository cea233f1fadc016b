import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { base64OfDataUrl, feedbackRecord } from './feedbackRecord';
import { FeedbackUI } from './FeedbackUI';

const toastError = vi.hoisted(() => vi.fn());
vi.mock('@quillmere/ui', async (original) => ({ ...(await original<object>()), toast: { error: toastError } }));
const ios = vi.hoisted(() => ({ on: false }));
vi.mock('@quillmere/common', async (original) => ({ ...(await original<object>()), isIOS: () => ios.on }));

const about = { email: 'pupil@school.test', appName: 'WebApp', origin: 'vessa://localhost' };

describe('feedback record', () => {
  it.each([
    ['an empty summary gives nothing', { type: 'Idea', title: '  ', feedback: 'x' } as const, {}, undefined],
    ['no image and no link leave the fields out', { type: 'Bug', title: 'Broken', feedback: '' } as const, {}, { type: 'Bug', feedbackTitle: 'Broken', feedback: '', ...about }],
    ['image and link go with it', { type: 'Other', title: 'Hi', feedback: 'more' } as const, { image: 'AAA', sessionUrl: 'https://a/b' }, { type: 'Other', feedbackTitle: 'Hi', feedback: 'more', ...about, image: 'AAA', openReplaySessionURL: 'https://a/b' }],
  ])('%s', (_name, form, extra, expected) => {
    expect(feedbackRecord(form, { ...about, ...extra })).toEqual(expected);
  });

  it.each([
    ['data:image/png;base64,iVBOR', 'iVBOR'],
    ['data:image/jpeg;base64,/9j/', '/9j/'],
    ['data:application/octet-stream;base64,QUJD', 'QUJD'],
    ['iVBOR', undefined],
    ['data:image/png;base64,', undefined],
  ])('takes the Base64 text of %s', (url, expected) => {
    expect(base64OfDataUrl(url)).toBe(expected);
  });
});

describe('FeedbackUI', () => {
  const posted: unknown[] = [];
  let answer: () => Promise<Response>;
  beforeEach(() => {
    posted.length = 0;
    ios.on = false;
    toastError.mockReset();
    answer = async () => new Response('', { status: 200 });
    vi.stubGlobal('fetch', vi.fn(async (_url: string, init: RequestInit) => {
      posted.push(JSON.parse(init.body as string));
      return answer();
    }));
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  const mount = (capture = vi.fn(async () => ({ preview: 'data:image/png;base64,SHOT', image: 'SHOT' })), origin = 'http://127.0.0.1:4330') => {
    const link = vi.fn(() => 'https://analytics/event/1');
    render(<FeedbackUI userEmail={about.email} appName="WebApp" getOpenReplaySessionURL={link} serviceOrigin={origin} capture={capture} />);
    return { capture, link };
  };
  const fill = (summary: string) => fireEvent.change(screen.getByLabelText('Short Summary'), { target: { value: summary } });

  it('shows no button without a service origin', () => {
    mount(undefined, '');
    expect(screen.queryByText('💡 Feedback')).toBeNull();
  });

  it('captures, then posts the record with the screenshot and the session link', async () => {
    const { capture, link } = mount();
    fireEvent.click(screen.getByText('💡 Feedback'));
    expect(screen.getByText('Creating screenshot...')).toBeTruthy();
    expect((screen.getByText('Submit').closest('button') as HTMLButtonElement).disabled).toBe(true);
    await screen.findByAltText('Screenshot of the page');
    fireEvent.click(screen.getByRole('tab', { name: '🐛 Bug' }));
    fill('The page is blank');
    fireEvent.click(screen.getByText('Submit'));
    await waitFor(() => expect(posted).toHaveLength(1));
    expect(capture).toHaveBeenCalledTimes(1);
    expect(link).toHaveBeenCalledTimes(1);
    expect(posted[0]).toEqual({ type: 'Bug', feedbackTitle: 'The page is blank', feedback: '', email: about.email, appName: 'WebApp', origin: window.location.origin, openReplaySessionURL: 'https://analytics/event/1', image: 'SHOT' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('sends nothing with an empty summary', async () => {
    mount();
    fireEvent.click(screen.getByText('💡 Feedback'));
    await screen.findByAltText('Screenshot of the page');
    fireEvent.submit(screen.getByLabelText('Short Summary').closest('form')!);
    await act(async () => undefined);
    expect(posted).toEqual([]);
    expect(screen.getByRole('dialog')).toBeTruthy();
  });

  it('takes no screenshot on iOS and sends no image', async () => {
    ios.on = true;
    const { capture } = mount();
    fireEvent.click(screen.getByText('💡 Feedback'));
    fill('From a tablet');
    fireEvent.click(screen.getByText('Submit'));
    await waitFor(() => expect(posted).toHaveLength(1));
    expect(capture).not.toHaveBeenCalled();
    expect(posted[0]).not.toHaveProperty('image');
  });

  it('keeps the form usable when the capture fails', async () => {
    mount(vi.fn(async () => Promise.reject(new Error('tainted canvas'))));
    fireEvent.click(screen.getByText('💡 Feedback'));
    await screen.findByText(/screenshot couldn’t be made/);
    fill('Still works');
    fireEvent.click(screen.getByText('Submit'));
    await waitFor(() => expect(posted).toHaveLength(1));
    expect(posted[0]).not.toHaveProperty('image');
  });

  it('says so when the post fails, and keeps what was typed', async () => {
    answer = async () => new Response('', { status: 502 });
    mount();
    fireEvent.click(screen.getByText('💡 Feedback'));
    fill('Lost?');
    await screen.findByAltText('Screenshot of the page');
    fireEvent.click(screen.getByText('Submit'));
    await waitFor(() => expect(toastError).toHaveBeenCalledWith('Your feedback couldn’t be sent. Please try again.'));
    fireEvent.click(screen.getByText('💡 Feedback'));
    expect((screen.getByLabelText('Short Summary') as HTMLInputElement).value).toBe('Lost?');
  });

  it('keeps typed text when cancelled, and clears the preview', async () => {
    mount();
    fireEvent.click(screen.getByText('💡 Feedback'));
    await screen.findByAltText('Screenshot of the page');
    fill('Half written');
    fireEvent.click(screen.getByText('Cancel'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('💡 Feedback'));
    expect((screen.getByLabelText('Short Summary') as HTMLInputElement).value).toBe('Half written');
    expect(screen.getByText('Creating screenshot...')).toBeTruthy();
  });
});
