import { VessaImage } from '@quillmere/fetch-wrapper';
import { isVessa } from '@quillmere/vessa-api';

export interface CoverImageProps {
  src: string;
  alt: string;
  className?: string;
  onError: () => void;
}

/** A cover: through the file cache inside the shell, a plain lazy image in a browser. */
export function CoverImage({ src, alt, className, onError }: CoverImageProps) {
  if (isVessa()) return <VessaImage src={src} alt={alt} className={className} loading="lazy" onError={onError} />;
  return <img src={src} alt={alt} className={className} loading="lazy" onError={onError} />;
}
