import { buildValues } from '@quillmere/common';
import { VessaPlayer } from '@quillmere/fetch-wrapper';
import { cn } from '@quillmere/ui';
import { FileText } from 'lucide-react';
import type { ReactNode } from 'react';
import { z } from 'zod';
import { HtmlView } from '../../html/HtmlView';
import { constructDisplay, settingsOf, stringSetting } from '../inputRule';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormElementDefinition } from '../types';
import { loadDocx, plainText } from '../wordPieces';
import { fetchDocxImage } from '../choice/docxImages';
import { pictureSize } from '../choice/pieces';
import { pictureUrl, resolveMedia, rewriteEmbedUrl, videoSiteOf, webUrl, youTubeFrameUrl, youTubeIdOf } from './mediaUrls';

type DisplayProps = { elementInstance: ElementInstance };

/** Media elements carry no answer: always valid, any value or none. */
const displayChecks = { validate: () => true, baseSchema: () => z.unknown(), isDisplay: true } as const;

function display(type: string, label: string, defaults: Record<string, unknown>, View: (props: DisplayProps) => ReactNode, wordExport: FormElementDefinition['wordExport']): FormElementDefinition {
  return {
    type,
    construct: (id, attributes) => ({ ...constructDisplay(type, defaults)(id, attributes), uploadIds: [], uploadDocs: [] }),
    designerBtnElement: { label },
    formComponent: View,
    reviewComponent: View,
    gradingComponent: View,
    trainerGuideComponent: View,
    wordExport,
    ...displayChecks,
  };
}

const Empty = ({ children }: { children: string }) => (
  <div className="qm-flex qm-min-h-24 qm-items-center qm-justify-center qm-rounded-lg qm-border qm-border-dashed qm-bg-muted/40 qm-p-4 qm-text-sm qm-text-muted-foreground">{children}</div>
);

const dataOf = (element: ElementInstance, key: string) => {
  const data = settingsOf(element)[key];
  return typeof data === 'object' && data !== null ? (data as { uploadId?: unknown }) : undefined;
};

const mediaOf = (element: ElementInstance, key: string) => {
  const data = dataOf(element, key);
  return data ? resolveMedia(data.uploadId, element.uploadDocs) : undefined;
};

// ---- Image ----

function ImageView({ elementInstance: element }: DisplayProps) {
  const media = mediaOf(element, 'imageData');
  const src = pictureUrl(media?.url);
  if (!src) return <Empty>No image available</Empty>;
  return (
    <figure className="qm-m-0 qm-flex qm-flex-col qm-items-center qm-gap-2">
      <img src={src} alt="Display image" crossOrigin="anonymous" className={cn('qm-rounded-md qm-object-contain', pictureSize(settingsOf(element).imageSize ?? 'original'))} />
      {stringSetting(element, 'caption') && <HtmlView html={stringSetting(element, 'caption')} className="qm-text-center qm-text-sm qm-text-muted-foreground" />}
    </figure>
  );
}

async function imageWordExport(element: ElementInstance) {
  const { AlignmentType, ImageRun, Paragraph, TextRun } = await loadDocx();
  const caption = plainText(stringSetting(element, 'caption'));
  const image = await fetchDocxImage(mediaOf(element, 'imageData')?.url, { width: 600, height: 400 });
  const picture = new Paragraph({
    alignment: AlignmentType.CENTER,
    spacing: { before: 200, after: caption ? 80 : 200 },
    children: image
      ? [new ImageRun({ type: image.type, data: image.data, transformation: { width: 600, height: 400 } })]
      : [new TextRun({ text: 'Image unavailable', italics: true, color: '999999', size: 20 })],
  });
  return caption ? [picture, new Paragraph({ alignment: AlignmentType.CENTER, spacing: { after: 200 }, children: [new TextRun({ text: caption, size: 18 })] })] : [picture];
}

// ---- Video ----

export const VIDEO_SIZES: Record<string, { width: number; height: number }> = {
  small: { width: 320, height: 180 },
  medium: { width: 455, height: 256 },
  large: { width: 640, height: 360 },
  original: { width: 854, height: 480 },
};

/** The preset of a `videoSize`; an unknown one reads as medium. */
export const videoSizeOf = (size: unknown) => VIDEO_SIZES[typeof size === 'string' && size in VIDEO_SIZES ? size : 'medium'];

function VideoView({ elementInstance: element }: DisplayProps) {
  const url = mediaOf(element, 'videoData')?.url;
  const size = videoSizeOf(settingsOf(element).videoSize ?? 'original');
  const site = videoSiteOf(url);
  const youTubeId = site === 'youtube' ? youTubeIdOf(url) : undefined;
  const box = { width: size.width, maxWidth: '100%', aspectRatio: `${size.width} / ${size.height}` };
  if (youTubeId) {
    return (
      <div className="qm-flex qm-justify-center">
        <iframe
          src={youTubeFrameUrl(youTubeId, buildValues.WEBAPP_ORIGIN)}
          title="YouTube video"
          allow="autoplay; fullscreen; picture-in-picture"
          allowFullScreen
          className="qm-rounded-md qm-border-0 qm-bg-black"
          style={box}
        />
      </div>
    );
  }
  const src = webUrl(url && site ? (/^[a-z]+:/i.test(url) ? url : `https://${url.replace(/^\/\//, '')}`) : url);
  if (!src) return <Empty>No video available</Empty>;
  if (site === 'vimeo') {
    return (
      <div className="qm-flex qm-justify-center">
        <div style={box} className="qm-overflow-hidden qm-rounded-md qm-bg-black">
          <VessaPlayer src={src} controls width="100%" height="100%" config={{ vimeo: { responsive: true } } as never} />
        </div>
      </div>
    );
  }
  return (
    <div className="qm-flex qm-justify-center">
      <video src={src} controls preload="metadata" className="qm-max-w-full qm-rounded-md qm-bg-black" style={{ maxWidth: `min(100%, ${size.width}px)`, maxHeight: size.height }}>
        Your browser does not support the video tag.
      </video>
    </div>
  );
}

/** "Refer to File: " and the file's name, or the type's own words when there is no file. */
function referToFile(key: string, missing: string) {
  return async (element: ElementInstance) => {
    const { Paragraph, TextRun } = await loadDocx();
    const media = mediaOf(element, key);
    return [
      new Paragraph({
        spacing: { before: 200, after: 200 },
        children: media?.url ? [new TextRun({ text: `Refer to File: ${media.name}`, color: '000000', size: 20 })] : [new TextRun({ text: missing, italics: true, color: '999999', size: 20 })],
      }),
    ];
  };
}

// ---- Audio ----

function AudioView({ elementInstance: element }: DisplayProps) {
  const src = webUrl(mediaOf(element, 'audioData')?.url);
  if (!src) return <Empty>No audio available</Empty>;
  return (
    <div className="qm-flex qm-justify-center">
      <audio src={src} controls preload="metadata" className="qm-h-16 qm-w-full qm-max-w-xl" />
    </div>
  );
}

// ---- File attachment ----

function FileAttachmentView({ elementInstance: element }: DisplayProps) {
  const media = mediaOf(element, 'fileAttachmentData');
  const href = webUrl(media?.url);
  if (!href || !media) return <Empty>No file available</Empty>;
  return (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      className="qm-inline-flex qm-max-w-full qm-items-center qm-gap-2 qm-rounded-md qm-border qm-bg-background qm-px-4 qm-py-2 qm-text-sm qm-font-medium qm-text-foreground qm-shadow-sm qm-no-underline hover:qm-bg-accent focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring"
    >
      <FileText className="qm-h-4 qm-w-4 qm-shrink-0" aria-hidden />
      <span className="qm-truncate">{media.name}</span>
    </a>
  );
}

// ---- Embedded page ----

/** What an embedded page's frame loads: the rewritten address when it is a web one; YouTube's players through the embed page. */
export function frameSourceOf(url: unknown): string | undefined {
  if (typeof url !== 'string' || url.trim() === '') return undefined;
  const src = webUrl(rewriteEmbedUrl(url.trim()));
  if (!src) return undefined;
  const youTubeId = /^https:\/\/www\.youtube\.com\/embed\//.test(src) ? youTubeIdOf(src) : undefined;
  return youTubeId ? youTubeFrameUrl(youTubeId, buildValues.WEBAPP_ORIGIN) : src;
}

function IFrameView({ elementInstance: element }: DisplayProps) {
  const title = stringSetting(element, 'title', 'Embedded Content');
  const src = frameSourceOf(settingsOf(element).url);
  return (
    <div className="qm-flex qm-flex-col qm-gap-2">
      {title && <h3 className="qm-m-0 qm-text-base qm-font-semibold">{title}</h3>}
      {src ? (
        <iframe src={src} title={title || 'Embedded content'} allow="fullscreen" allowFullScreen referrerPolicy="strict-origin-when-cross-origin" className="qm-aspect-[2/1] qm-w-full qm-rounded-md qm-border-0 qm-bg-muted" />
      ) : (
        <Empty>No content available</Empty>
      )}
    </div>
  );
}

async function iframeWordExport(element: ElementInstance) {
  const { Paragraph, TextRun } = await loadDocx();
  const title = stringSetting(element, 'title', 'Embedded Content');
  const url = stringSetting(element, 'url').trim();
  return [
    ...(title ? [new Paragraph({ spacing: { before: 200, after: 100 }, children: [new TextRun({ text: title, bold: true, size: 20, font: 'Lato' })] })] : []),
    new Paragraph({
      spacing: { after: 200 },
      children: [url ? new TextRun({ text: url, color: '0563C1', size: 20, font: 'Lato' }) : new TextRun({ text: '[No URL specified]', color: '999999', size: 20, font: 'Lato' })],
    }),
  ];
}

export const imageDefinition = display('ImageField', 'Image', { imageData: null, imageSize: 'original', caption: '', newImageUrl: '' }, ImageView, imageWordExport);
export const videoDefinition = display('VideoField', 'Video', { videoData: null, videoSize: 'original', newVideoUrl: '' }, VideoView, referToFile('videoData', '[Video not available]'));
export const audioDefinition = display('AudioField', 'Audio', { audioData: null, newAudioUrl: '' }, AudioView, referToFile('audioData', '[Audio not available]'));
export const fileAttachmentDefinition = display('FileAttachmentField', 'File Attachment', { fileAttachmentData: null, newFileUrl: '' }, FileAttachmentView, referToFile('fileAttachmentData', '[File attachment not available]'));
export const iframeDefinition = display('IFrameField', 'IFrame', { title: 'Embedded Content', url: '' }, IFrameView, iframeWordExport);

for (const definition of [imageDefinition, videoDefinition, audioDefinition, fileAttachmentDefinition, iframeDefinition]) registerFormElement(definition);
