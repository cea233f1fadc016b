import { useCallback, useRef, useState, type SyntheticEvent } from 'react';
import { Play, Volume2 } from 'lucide-react';
import type { MediaAnnotation } from '@quillmere/data';
import { VessaPlayer } from '@quillmere/fetch-wrapper';
import { Dialog, DialogContent, DialogTitle } from '@quillmere/ui';
import { AUDIO_BAR_HEIGHT, VIDEO_RATIO, checkURLForMediaType, extractYouTubeId, mediaCaption, setMeasuredRatio } from '../media';
import { useMediaRatio } from '../useMediaRatio';
import { usePlayerTurn, useNearView } from './playerTurns';
import { InteractionPreventer } from './ScaleWithPageContainer';
import { YouTubeProxyEmbed } from './YouTubeProxyEmbed';

export interface MediaViewerProps {
  data: Pick<MediaAnnotation['data'], 'url' | 'variant' | 'description'>;
  width: number;
  height: number;
  /** The frame is editable (the Select tool is out): presses go to the frame. */
  editing?: boolean;
}

/** A video fitted into a box without cropping. */
export function fitVideo(boxWidth: number, boxHeight: number, ratio: number): { width: number; height: number } {
  const width = Math.max(0, Math.min(boxWidth, boxHeight * ratio));
  return { width, height: width / ratio };
}

/** The player's controls without the download entry and picture-in-picture. */
function withoutExtras(media: HTMLMediaElement | null) {
  if (!media) return;
  media.setAttribute('controlslist', 'nodownload');
  media.setAttribute('disablepictureinpicture', '');
}

/** Tells every frame of the link the video's own shape, once the player knows its size. */
function measureClip(url: string, video: HTMLVideoElement) {
  if (video.videoWidth > 0 && video.videoHeight > 0) setMeasuredRatio(url, video.videoWidth / video.videoHeight);
}

interface ClipPlayerProps {
  url: string;
  audio: boolean;
  width: number;
  height: number;
  /** Told once the media element is in the page. */
  onMade?: () => void;
}

const isWebLink = (url: string) => /^https?:\/\//i.test(url);

/** The player of a clip: the video site's embed page for its links, else the media player. */
function ClipPlayer({ url, audio, width, height, onMade }: ClipPlayerProps) {
  const playerRef = useCallback(
    (media: HTMLMediaElement | null) => {
      withoutExtras(media);
      if (media) onMade?.();
      if (!media || audio || !(media instanceof HTMLVideoElement)) return;
      // WebKitGTK knows a clip's size only once its first frame is decoded, after the metadata.
      const resized = () => measureClip(url, media);
      media.addEventListener('resize', resized);
      return () => media.removeEventListener('resize', resized);
    },
    [url, audio, onMade],
  );
  const videoId = extractYouTubeId(url);
  if (videoId) return <YouTubeProxyEmbed videoId={videoId} style={{ width, height }} />;
  if (!isWebLink(url)) {
    // Not a web link: it is never handed to the player.
    return (
      <div className="qm-flex qm-items-center qm-justify-center qm-p-2 qm-text-center qm-text-xs qm-text-white/80" style={{ width, height }}>
        This clip can't be played.
      </div>
    );
  }
  const measured = (event: SyntheticEvent<HTMLVideoElement>) => measureClip(url, event.currentTarget);
  return (
    <VessaPlayer
      src={url}
      controls
      pip={false}
      ref={playerRef}
      width={width}
      height={height}
      onLoadedMetadata={audio ? undefined : measured}
      onError={(error) => console.error('The clip could not be played:', url, error)}
    />
  );
}

/**
 * A clip's player on the page: the media element is made only once the clip comes near the
 * window, and one clip at a time (see `usePlayerTurn`); until then its place is kept empty.
 */
function PagePlayer(props: ClipPlayerProps) {
  const place = useRef<HTMLDivElement>(null);
  const mediaElement = isWebLink(props.url) && !extractYouTubeId(props.url);
  const near = useNearView(place);
  const { granted, done } = usePlayerTurn(mediaElement && near);
  if (!mediaElement || granted) return <ClipPlayer {...props} onMade={done} />;
  return <div ref={place} data-clip-waiting style={{ width: props.width, height: props.height }} />;
}

/** A video or audio clip: its player in the frame, or a round play button opening it in a dialog. */
export function MediaViewer({ data, width, height, editing = false }: MediaViewerProps) {
  const url = (data.url ?? '').trim();
  const audio = checkURLForMediaType(url)?.type === 'AUDIO';
  const ratio = useMediaRatio({ url, variant: 'Embedded' }) ?? VIDEO_RATIO;
  const caption = mediaCaption({ url, description: data.description });
  const [open, setOpen] = useState(false);

  if (data.variant === 'Icon') {
    const dialogVideo = fitVideo(Math.min(854, window.innerWidth * 0.9), window.innerHeight * 0.8, ratio);
    return (
      <div className="qm-relative" style={{ width, height }}>
        <button
          type="button"
          title={caption}
          aria-label={`Play: ${caption}`}
          onClick={() => setOpen(true)}
          className="qm-flex qm-h-full qm-w-full qm-items-center qm-justify-center qm-rounded-full qm-border-2 qm-border-white qm-bg-primary qm-text-primary-foreground qm-shadow"
          style={{ pointerEvents: 'auto' }}
        >
          {audio ? <Volume2 aria-hidden className="qm-h-1/2 qm-w-1/2" /> : <Play aria-hidden className="qm-h-1/2 qm-w-1/2" />}
        </button>
        <InteractionPreventer enabled={editing} />
        <Dialog open={open} onOpenChange={setOpen}>
          <DialogContent
            aria-describedby={undefined}
            className={audio ? 'qm-w-auto qm-max-w-none qm-border-0 qm-bg-transparent qm-p-0 qm-shadow-none' : 'qm-w-auto qm-max-w-none qm-bg-black qm-p-0'}
          >
            <DialogTitle className="qm-sr-only">{caption}</DialogTitle>
            {audio ? (
              <ClipPlayer url={url} audio width={Math.min(480, window.innerWidth * 0.9)} height={AUDIO_BAR_HEIGHT} />
            ) : (
              <ClipPlayer url={url} audio={false} width={dialogVideo.width} height={dialogVideo.height} />
            )}
          </DialogContent>
        </Dialog>
      </div>
    );
  }

  if (audio) {
    return (
      <div className="qm-relative qm-flex qm-items-center" style={{ width, height, pointerEvents: 'auto' }}>
        <PagePlayer url={url} audio width={width} height={Math.min(height, AUDIO_BAR_HEIGHT)} />
        <InteractionPreventer enabled={editing} />
      </div>
    );
  }
  const video = fitVideo(width, height, ratio);
  return (
    <div
      className="qm-relative qm-flex qm-items-center qm-justify-center qm-overflow-hidden qm-rounded-md qm-bg-black qm-shadow"
      style={{ width, height, pointerEvents: 'auto' }}
    >
      <PagePlayer url={url} audio={false} width={video.width} height={video.height} />
      <InteractionPreventer enabled={editing} />
    </div>
  );
}
