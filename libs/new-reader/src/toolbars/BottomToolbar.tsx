import { useMemo, type ReactNode } from 'react';
import { Settings2, TableOfContents } from 'lucide-react';
import { trackEvent, useMediaQuery, type AnalyticsEventName } from '@quillmere/common';
import {
  Button,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Tooltip,
  TooltipContent,
  TooltipProvider,
  TooltipTrigger,
} from '@quillmere/ui';
import {
  applicationActions,
  pdfSelectors,
  readerActions,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
  type DocumentControlActions,
  type PageLabel,
} from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { ConnectedPDFSettings } from '../settings/PDFSettings';
import { CopyLinkButton } from './CopyLinkButton';
import { PageNavigation } from './PageNavigation';
import { PageScalerComponent, type ZoomAction } from './PageScalerComponent';
import { readerPageLabels, shownPageIndex } from './pageLabels';
import { fitWidthZoom } from './zoomSteps';

/** Screens from this width have room for the zoom control. */
export const ZOOM_CONTROL_QUERY = '(min-width: 768px)';
/** Screens up to this width show the page count in its short form. */
export const NARROW_COUNT_QUERY = '(max-width: 400px)';

export interface BottomToolbarProps {
  /** The display settings for the open document; without them there is no settings button. */
  settings?: ReactNode;
  onSettingsOpen?(): void;
  /** The zoom control, where it applies. */
  zoom?: ReactNode;
  navigation: ReactNode;
  /** Opens the contents sidebar; the button shows only when the document has an outline. */
  onOpenContents?(): void;
}

/** The bottom toolbar's content: settings and zoom on the left, the pages in the middle, the contents on the right. */
export function BottomToolbar({ settings, onSettingsOpen, zoom, navigation, onOpenContents }: BottomToolbarProps) {
  return (
    <TooltipProvider>
      <div
        className="qm-flex qm-h-12 qm-w-full qm-items-center qm-gap-2 qm-border-t qm-bg-background qm-px-3 qm-shadow-[0_-1px_2px_0_rgb(0_0_0/0.05)]"
        data-testid="bottom-toolbar-content"
      >
        <div className="qm-flex qm-shrink-0 qm-items-center qm-gap-1">
          {settings && (
            <Popover onOpenChange={(open) => open && onSettingsOpen?.()}>
              <PopoverTrigger asChild>
                <Button variant="ghost" size="icon" aria-label="Display settings" data-tour="reader.settingsButton">
                  <Settings2 className="qm-h-5 qm-w-5" aria-hidden />
                </Button>
              </PopoverTrigger>
              <PopoverContent side="top" align="start">
                {settings}
              </PopoverContent>
            </Popover>
          )}
          {zoom}
        </div>
        <div className="qm-flex qm-min-w-0 qm-flex-1 qm-justify-center">{navigation}</div>
        <div className="qm-flex qm-shrink-0 qm-items-center">
          {onOpenContents && (
            <Tooltip>
              <TooltipTrigger asChild>
                <Button variant="ghost" size="icon" aria-label="Table of contents" onClick={onOpenContents} data-tour="reader.contentsButton">
                  <TableOfContents className="qm-h-5 qm-w-5" aria-hidden />
                </Button>
              </TooltipTrigger>
              <TooltipContent>Table of Contents</TooltipContent>
            </Tooltip>
          )}
        </div>
      </div>
    </TooltipProvider>
  );
}

/**
 * Page requests from the bar. While the reader slice locks scrolling (another part of the reader
 * holds the place) they are dropped; otherwise each goes to the viewer as a fresh request object,
 * since the viewer carries out each object once.
 */
function usePageRequests(place: string | undefined) {
  const dispatch = useAppDispatch();
  const { lockScroll, bookId } = useAppSelector(readerSelectors.getReaderData);
  return useMemo(() => {
    const request = (action: DocumentControlActions, event: AnalyticsEventName, location: string | number | undefined) => {
      if (lockScroll) return;
      trackEvent(event, { location, bookId });
      dispatch(readerActions.updateDocumentControl(action));
    };
    return {
      previous: () => request({ type: 'prev' }, 'Webapp/BottomToolbarPreviousPageClicked', place),
      next: () => request({ type: 'next' }, 'Webapp/BottomToolbarNextPageClicked', place),
      seek: (location: string | number) =>
        request({ type: 'changeLocation', location }, 'Webapp/BottomToolbarPageSeeked', location),
    };
  }, [dispatch, lockScroll, bookId, place]);
}

const ZOOM_EVENTS: Record<ZoomAction, AnalyticsEventName> = {
  out: 'Webapp/BottomToolbarZoomOutClicked',
  select: 'Webapp/BottomToolbarZoomSelected',
  in: 'Webapp/BottomToolbarZoomInClicked',
};

/**
 * The PDF's scroll area and page grid, where the viewer has drawn them. The zoom control sits
 * outside the viewer, so it finds the boxes it zooms around on the page.
 */
function viewerBoxes() {
  if (typeof document === 'undefined') return {};
  return {
    viewport: document.querySelector<HTMLElement>('.qm-pdf-scroll') ?? undefined,
    content: document.querySelector<HTMLElement>('.qm-pdf-grid') ?? undefined,
  };
}

function ConnectedZoomControl({ loading }: { loading: boolean }) {
  const { scale, setScale, setTemporaryScale, setScreenOrigin, setElementOrigin } = useDocumentWithExtras();
  const { baseScale, mostCommonWidth } = useAppSelector(pdfSelectors.getPDF);
  const bookId = useAppSelector((state) => readerSelectors.getReaderData(state).bookId);

  const onZoom = (next: number, action: ZoomAction) => {
    // The toolbar's zoom keeps the point at the window's centre still, in the scroll area's and
    // in the grid's coordinates.
    const { viewport, content } = viewerBoxes();
    const centre = { x: window.innerWidth / 2, y: window.innerHeight / 2 };
    const relativeTo = (element: HTMLElement | undefined) => {
      const box = element?.getBoundingClientRect();
      return box ? { x: centre.x - box.left, y: centre.y - box.top } : { ...centre };
    };
    setScreenOrigin(relativeTo(viewport));
    setElementOrigin(relativeTo(content ?? viewport));
    setScale(next);
    // Applied at once above; the temporary zoom also saves it in the view state once it settles.
    setTemporaryScale(next);
    trackEvent(ZOOM_EVENTS[action], { scale: next, bookId });
  };

  const fit = () => fitWidthZoom(viewerBoxes().viewport?.clientWidth ?? window.innerWidth, mostCommonWidth, baseScale);
  return <PageScalerComponent zoom={scale} loading={loading} fitWidthZoom={fit} onZoom={onZoom} />;
}

/**
 * The bottom toolbar's content on the application store, without the rules that show it.
 * Reader view (not part of this bar) tells it when it is open, and the EPUB viewer hands in its
 * own display settings.
 */
export function ConnectedBottomToolbar({ readerViewOpen = false, epubSettings }: { readerViewOpen?: boolean; epubSettings?: ReactNode } = {}) {
  const dispatch = useAppDispatch();
  const { type, location, extras } = useDocumentWithExtras();
  const readerData = useAppSelector(readerSelectors.getReaderData);
  const wide = useMediaQuery(ZOOM_CONTROL_QUERY);
  const narrow = useMediaQuery(NARROW_COUNT_QUERY);

  const { pageLabels, pageLabelsByLocation, numPages, loadingPageLabels } = readerData;
  const labels = useMemo<PageLabel[]>(
    () =>
      readerPageLabels({
        pageLabels,
        // The viewers write whole labels under the slice's declared texts.
        pageLabelsByLocation: pageLabelsByLocation as Record<string, PageLabel | string> | undefined,
        numPages,
      }),
    [pageLabels, pageLabelsByLocation, numPages],
  );
  const loading = loadingPageLabels || labels.length === 0;
  const index = shownPageIndex(type, location);
  const requests = usePageRequests(location);

  const isPdf = type === 'PDF';
  const pdfPageView = isPdf && !readerViewOpen;
  const settings = pdfPageView ? <ConnectedPDFSettings /> : type === 'EPUB' ? epubSettings : undefined;
  const hasOutline = (extras.outline?.length ?? 0) > 0;

  return (
    <BottomToolbar
      settings={settings}
      onSettingsOpen={() => trackEvent('Webapp/BottomToolbarSettingsClicked', { bookId: readerData.bookId })}
      zoom={pdfPageView && wide ? <ConnectedZoomControl loading={loading} /> : undefined}
      navigation={
        <PageNavigation
          index={index}
          labels={labels}
          loading={loading}
          narrow={narrow}
          copyLink={<CopyLinkButton pageLabel={labels[index - 1]?.label} />}
          onPrevious={requests.previous}
          onNext={requests.next}
          onSeek={requests.seek}
        />
      }
      onOpenContents={hasOutline ? () => dispatch(applicationActions.updateApplication({ tocSidebarOpen: true })) : undefined}
    />
  );
}
