import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { fitVideo, MediaViewer } from './MediaViewer';
import { youTubeEmbedUrl } from './YouTubeProxyEmbed';

afterEach(cleanup);

describe('fitVideo', () => {
  it.each([
    ['a wide frame: full height, centred', 400, 100, 16 / 9, [177.78, 100]],
    ['a tall frame: full width', 160, 400, 16 / 9, [160, 90]],
    ['a short clip in a wide frame', 400, 160, 9 / 16, [90, 160]],
  ])('%s', (_name, w, h, ratio, [ew, eh]) => {
    const fitted = fitVideo(w, h, ratio);
    expect(fitted.width).toBeCloseTo(ew, 1);
    expect(fitted.height).toBeCloseTo(eh, 1);
  });
});

describe('MediaViewer', () => {
  it('plays a video-site link inside the embed page, never in the player', () => {
    const { container } = render(<MediaViewer data={{ url: 'https://youtu.be/dQw4w9WgXcQ', variant: 'Embedded' }} width={320} height={180} />);
    const frame = container.querySelector('iframe')!;
    expect(frame.getAttribute('src')).toBe(youTubeEmbedUrl('dQw4w9WgXcQ'));
    expect(frame.title).toBe('YouTube video');
    expect(frame.getAttribute('allow')).toBe('autoplay; fullscreen; picture-in-picture');
    expect(container.querySelector('video, audio')).toBeNull();
  });

  it.each(['javascript:alert(1)', 'file:///etc/passwd', 'clip.mp4'])('never hands %s to the player', (url) => {
    const { container } = render(<MediaViewer data={{ url, variant: 'Embedded' }} width={320} height={180} />);
    expect(container.textContent).toBe("This clip can't be played.");
    expect(container.querySelector('video, audio, iframe')).toBeNull();
  });

  it('covers the player while the frame is editable', () => {
    const { container, rerender } = render(<MediaViewer data={{ url: 'https://youtu.be/dQw4w9WgXcQ', variant: 'Embedded' }} width={320} height={180} />);
    expect(container.querySelector('[data-interaction-cover]')).toBeNull();
    rerender(<MediaViewer data={{ url: 'https://youtu.be/dQw4w9WgXcQ', variant: 'Embedded' }} width={320} height={180} editing />);
    expect(container.querySelector('[data-interaction-cover]')).not.toBeNull();
  });

  it('takes a video file its own shape once its player has measured it, in every frame of that link', async () => {
    const url = `https://media.example.org/portrait-${Math.random()}.mp4`;
    const { container } = render(
      <>
        <MediaViewer data={{ url, variant: 'Embedded' }} width={320} height={320} />
        <MediaViewer data={{ url, variant: 'Embedded' }} width={320} height={320} />
      </>,
    );
    await waitFor(() => expect(container.querySelectorAll('video')).toHaveLength(2));
    const video = container.querySelector('video')!;
    expect(video.style.width).toBe('320px');
    expect(video.getAttribute('controlslist')).toBe('nodownload');
    expect(video.hasAttribute('disablepictureinpicture')).toBe(true);
    Object.defineProperty(video, 'videoWidth', { value: 360 });
    Object.defineProperty(video, 'videoHeight', { value: 640 });
    act(() => void fireEvent.loadedMetadata(video));
    await waitFor(() => expect([...container.querySelectorAll('video')].map((v) => v.style.width)).toEqual(['180px', '180px']));
  });

  it('takes the shape from the size that arrives after the metadata, as WebKitGTK reports it', async () => {
    const url = `https://media.example.org/late-${Math.random()}.webm`;
    const { container } = render(<MediaViewer data={{ url, variant: 'Embedded' }} width={320} height={320} />);
    // The player is made a moment after the clip shows.
    const video = await waitFor(() => {
      const made = container.querySelector('video');
      expect(made).not.toBeNull();
      return made!;
    });
    const size = { width: 0, height: 0 };
    Object.defineProperty(video, 'videoWidth', { get: () => size.width });
    Object.defineProperty(video, 'videoHeight', { get: () => size.height });
    act(() => void fireEvent.loadedMetadata(video));
    expect(video.style.width).toBe('320px');
    Object.assign(size, { width: 180, height: 320 });
    act(() => void fireEvent(video, new Event('resize')));
    await waitFor(() => expect(container.querySelector('video')!.style.width).toBe('180px'));
  });

  it('shows an icon clip as a round play button named by its caption, opening the player in a dialog', () => {
    render(<MediaViewer data={{ url: 'https://www.example.org/clips/river.mp4', variant: 'Icon', description: ' ' }} width={40} height={40} />);
    const button = screen.getByRole('button', { name: 'Play: Video · example.org' });
    fireEvent.click(button);
    expect(screen.getByRole('dialog', { name: 'Video · example.org' })).toBeTruthy();
  });
});
