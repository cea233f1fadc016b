import { LoadingIcon } from '@quillmere/component-library';
import { authSelectors, booksSelectors, cloudsSelectors, tagsSelectors, useAppSelector } from '@quillmere/state';
import { useEffect, useMemo, useRef, useState, type SyntheticEvent } from 'react';
import { useNavigate } from 'react-router';
import { contentAppAddress, createStreams, decodeIncoming, INCOMING_TYPES, isFromContentApp, OUTGOING_TYPES, type OutgoingType } from '../content/contentBridge';
import { environment } from '../environment';
import type { Refresh } from '../frame/useRefresh';

export const INVALID_LOAD_SEQUENCE = "Invalid content iframe loading sequence - onLoad event fired with no IFrame as it's target";

/**
 * The content manager, a separate web app in a frame, kept supplied with the user's clouds,
 * books, tags and user record. Nothing is posted until the frame has loaded and the app has said
 * it is ready; each visit starts with a fresh frame and fresh streams.
 */
export function ContentPage({ refresh, contentUrl = environment.content_url }: { refresh: Refresh; contentUrl?: string }) {
  const navigate = useNavigate();
  const { origin, src } = useMemo(() => contentAppAddress(contentUrl), [contentUrl]);
  const cloudMap = useAppSelector(cloudsSelectors.getClouds);
  const clouds = useMemo(() => Object.values(cloudMap), [cloudMap]);
  const user = useAppSelector(authSelectors.getUser);
  const books = useAppSelector(booksSelectors.getBooks);
  const tags = useAppSelector(tagsSelectors.getTags);

  const outgoing = useMemo(() => createStreams(OUTGOING_TYPES), []);
  const incoming = useMemo(() => createStreams(INCOMING_TYPES), []);
  const frame = useRef<HTMLIFrameElement>(null);
  const [loaded, setLoaded] = useState(false);
  const [ready, setReady] = useState(false);
  const connections = useRef<(() => void)[]>([]);

  const onLoad = (event: SyntheticEvent<HTMLIFrameElement>) => {
    const target = event.currentTarget as unknown;
    if (!(target instanceof HTMLIFrameElement)) throw new Error(INVALID_LOAD_SEQUENCE);
    for (const end of connections.current) end();
    // Each message goes to the content app's origin only: a frame that navigated elsewhere gets nothing.
    connections.current = OUTGOING_TYPES.map((type) =>
      outgoing[type].subscribe((payload) => target.contentWindow?.postMessage({ type, payload }, origin)),
    );
    setLoaded(true);
  };

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      if (!isFromContentApp(event, frame.current?.contentWindow, origin)) return;
      const message = decodeIncoming(event.data);
      if (message) incoming[message.type].publish(message.payload);
    };
    window.addEventListener('message', onMessage);
    const endReady = incoming.READY.subscribe(() => setReady(true));
    const endHome = incoming.HOME.subscribe(() => {
      void refresh().finally(() => navigate('/'));
    });
    return () => {
      window.removeEventListener('message', onMessage);
      endReady();
      endHome();
      for (const end of connections.current) end();
      connections.current = [];
    };
  }, [origin, incoming, refresh, navigate]);

  // The four state messages go out together once both sides are ready, then each on its own change.
  const flowing = loaded && ready;
  const publish = (type: OutgoingType, payload: unknown) => {
    if (flowing) outgoing[type].publish(payload);
  };
  useEffect(() => publish('CLOUD_STATE_UPDATE', clouds), [flowing, clouds]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => publish('USER_STATE_UPDATE', user), [flowing, user]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => publish('BOOKS_STATE_UPDATE', books), [flowing, books]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => publish('TAG_STATE_UPDATE', tags), [flowing, tags]); // eslint-disable-line react-hooks/exhaustive-deps

  return (
    <main className="qm-relative qm-h-full qm-w-full">
      {!loaded && (
        <div role="status" className="qm-absolute qm-inset-0 qm-flex qm-flex-col qm-items-center qm-justify-center qm-gap-3 qm-bg-background">
          <LoadingIcon position="relative" size="sm" />
          <p className="qm-text-sm qm-text-muted-foreground">Loading content manager...</p>
        </div>
      )}
      <iframe ref={frame} title="Content manager" src={src} onLoad={onLoad} className="qm-h-full qm-w-full qm-border-0" />
    </main>
  );
}
