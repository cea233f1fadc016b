import * as React from 'react';
import { createPortal } from 'react-dom';

export interface IFramePortalProps extends Omit<React.IframeHTMLAttributes<HTMLIFrameElement>, 'children'> {
  children?: React.ReactNode | ((frame: HTMLIFrameElement) => React.ReactNode);
  onIframeRendered?: (frame: HTMLIFrameElement) => void;
}

/** An inline frame whose body shows the children, rendered from this React tree. */
export function IFramePortal({ children, onIframeRendered, style, ...props }: IFramePortalProps) {
  const [frame, setFrame] = React.useState<HTMLIFrameElement | null>(null);
  const body = frame?.contentDocument?.body;

  React.useEffect(() => {
    if (frame && body) onIframeRendered?.(frame);
    // Told once per frame element.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- told once per frame element and body, not again for a new callback
  }, [frame, body]);

  return (
    <iframe ref={setFrame} style={style} {...props}>
      {frame && body && createPortal(typeof children === 'function' ? children(frame) : children, body)}
    </iframe>
  );
}
