import * as React from 'react';
import { cn } from '@quillmere/ui';

export interface AvatarProps {
  src?: string;
  size?: 'xs' | 'sm' | 'md' | 'lg' | 'xl' | 'xxl';
  rounded?: boolean;
  circle?: boolean;
  text?: React.ReactNode;
  alt?: string;
  className?: string;
}

/** An image kept hidden until it has loaded (so no broken-image frame flashes), or the text. */
export function Avatar({ src, size = 'md', rounded = true, circle, text, alt = '', className }: AvatarProps) {
  const [loaded, setLoaded] = React.useState(false);
  React.useEffect(() => setLoaded(false), [src]);
  const classes = cn('avatar', `avatar-${size}`, rounded && 'rounded', circle && 'rounded-circle', className);
  if (!src) return <span className={cn(classes, 'avatar-text')}>{text}</span>;
  return (
    <span className={classes}>
      <img src={src} alt={alt} onLoad={() => setLoaded(true)} style={loaded ? undefined : { display: 'none' }} />
    </span>
  );
}
