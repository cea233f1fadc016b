import { ImageOff } from 'lucide-react';
import type { CSSProperties, ImgHTMLAttributes } from 'react';
import { fileCacheHost } from './host';
import { imageMimeType } from './mediaTypes';
import { getCachedVessaMediaUrl, resolveVessaMediaUrl } from './mediaUrls';
import { useObjectUrl, useResolvedUrl, type MediaBytes } from './useObjectUrl';

export interface VessaImageProps extends Omit<ImgHTMLAttributes<HTMLImageElement>, 'src'> {
  /** The image's URL; inside the shell it is served from the cache folder. */
  src?: string;
  /** The image's bytes, shown through a blob URL instead of a URL. */
  data?: MediaBytes;
}

const resolveImage = (src: string) => resolveVessaMediaUrl(src, imageMimeType(src));
const cachedImage = (src: string) => getCachedVessaMediaUrl(src);

function boxStyle(width: VessaImageProps['width'], height: VessaImageProps['height'], style?: CSSProperties): CSSProperties {
  const h = height ?? '200px';
  return { ...style, width: width ?? '100%', height: h, minHeight: h };
}

/** An image whose URL is resolved through the file cache inside the shell. */
export function VessaImage({ src, data, className, width, height, style, alt, ...rest }: VessaImageProps) {
  const inShell = fileCacheHost() !== undefined;
  const bytesUrl = useObjectUrl(data);
  const { url, failed } = useResolvedUrl(data ? undefined : src, inShell ? resolveImage : undefined, cachedImage);
  const shown = data ? bytesUrl : url;

  if (failed) {
    return (
      <div
        role="img"
        aria-label={alt}
        className={['qm-flex qm-flex-col qm-items-center qm-justify-center qm-rounded qm-border-2 qm-border-dashed qm-border-gray-300 qm-text-gray-500', className].filter(Boolean).join(' ')}
        style={boxStyle(width, height, style)}
        data-src={src}
      >
        <ImageOff aria-hidden="true" />
        <span>Failed to load image</span>
      </div>
    );
  }
  if (!shown) {
    return (
      <div
        aria-busy="true"
        className={['qm-animate-pulse qm-bg-gray-200 qm-rounded', className].filter(Boolean).join(' ')}
        style={boxStyle(width, height, style)}
      />
    );
  }
  return <img {...rest} src={shown} alt={alt} className={className} width={width} height={height} style={style} />;
}
