import { Link } from 'lucide-react';
import { areaLogger, trackEvent } from '@quillmere/common';
import { Button } from '@quillmere/ui';
import { authSelectors, jobsActions, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { copyText } from './copyText';
import { readerShareLink } from './readerShareLink';

const log = areaLogger('reader');

export const COPY_LINK_FAILED = 'Couldn’t copy the link. Please try again.';

export function copiedLinkMessage(pageLabel: string | undefined): string {
  return pageLabel ? `Link to page ${pageLabel} copied` : 'Link copied';
}

let toastCount = 0;
const toastId = () => `copy-link-${Date.now()}-${++toastCount}`;

/**
 * Copies a link to the place being read. Shown only when the book, its cloud and a signed-in
 * user are known, since a link needs the ids and only a signed-in reader can follow it.
 */
export function CopyLinkButton({ pageLabel }: { pageLabel?: string }) {
  const dispatch = useAppDispatch();
  const { bookId, cloudId, viewState } = useAppSelector(readerSelectors.getReaderData);
  const userId = useAppSelector((state) => authSelectors.getUser(state)?.id);
  const { type } = useDocumentWithExtras();
  if (!bookId || !cloudId || !userId) return null;

  const label = type === 'PDF' ? 'Copy link to this page' : 'Copy link to this place';
  const location = viewState?.location;

  const copy = async () => {
    let copied = false;
    try {
      copied = await copyText(readerShareLink(cloudId, bookId, location));
      if (copied) trackEvent('Webapp/CopiedReaderLink', { bookId, cloudId, location });
    } catch (error) {
      log.warn('Could not copy the reader link', error);
    }
    dispatch(jobsActions.addJob({ id: toastId(), description: copied ? copiedLinkMessage(pageLabel) : COPY_LINK_FAILED }));
  };

  return (
    <Button
      variant="ghost"
      size="icon"
      className="-qm-mx-0.5 qm-h-6 qm-w-6 qm-text-foreground"
      aria-label={label}
      data-tour="reader.copyLink"
      title={label}
      onClick={() => void copy()}
    >
      <Link className="qm-h-3.5 qm-w-3.5" aria-hidden />
    </Button>
  );
}
