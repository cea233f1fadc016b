import type { PDFDocumentProxy } from 'pdfjs-dist';
import type { DocumentControlActions } from '@quillmere/data';
import { safeHref } from '@quillmere/common';
import type { EventBus, PDFFindController, PDFLinkService } from './pdfViewerLib';
import { loadPdfViewerLib } from './loadPdfViewerLib';

export interface PdfExtras {
  eventBus: EventBus;
  linkService: PDFLinkService;
  pdfFindController: PDFFindController;
}

/**
 * The renderer's link service and find controller expect a whole viewer. The reader's page
 * strip is its own, so this stand-in answers their questions from the reader's place and turns
 * every request to show a page into a navigation request, which the strip carries out.
 */
class ReaderViewerStandIn {
  constructor(
    private readonly document: PDFDocumentProxy,
    private readonly currentPage: () => number,
    private readonly goToPage: (page: number) => void,
  ) {}

  get pagesCount() {
    return this.document.numPages;
  }

  get currentPageNumber() {
    // Until the reader reports a place the strip shows its first page. The renderer's find
    // starts from this page, and from one outside the document it would never finish.
    const page = this.currentPage();
    return page >= 1 && page <= this.document.numPages ? page : 1;
  }

  set currentPageNumber(page: number) {
    this.goToPage(page);
  }

  get pagesRotation() {
    return 0;
  }

  get isInPresentationMode() {
    return false;
  }

  scrollPageIntoView({ pageNumber }: { pageNumber: number }) {
    this.goToPage(pageNumber);
  }

  isPageVisible() {
    return true;
  }

  isPageCached() {
    return true;
  }

  async getPageTextContent(pageIndex: number) {
    const page = await this.document.getPage(pageIndex + 1);
    const content = await page.getTextContent();
    return content.items.map((item) => ('str' in item ? item.str : '')).join(' ').replace(/\s+/g, ' ');
  }
}

export async function createPdfExtras(
  document: PDFDocumentProxy,
  options: {
    currentPage: () => number;
    requestNavigation: (action: DocumentControlActions) => void;
    openExternal: (url: string) => void;
  },
): Promise<PdfExtras> {
  const { EventBus, PDFFindController, PDFLinkService } = await loadPdfViewerLib();

  /**
   * A link service whose external links leave the program: a click opens the address in the
   * system browser instead of navigating the reader's own web view. Only web addresses are
   * followed; any other scheme in a document (javascript:, file:, the app's own) is left inert.
   */
  class ReaderLinkService extends PDFLinkService {
    constructor(
      options: ConstructorParameters<typeof PDFLinkService>[0],
      private readonly openExternal: (url: string) => void,
    ) {
      super(options);
    }

    override addLinkAttributes(link: HTMLAnchorElement, url: string) {
      const href = safeHref(url);
      link.title = url;
      link.rel = 'noopener noreferrer nofollow';
      if (!href) {
        link.removeAttribute('href');
        link.onclick = () => false;
        return;
      }
      link.href = href;
      link.onclick = (event) => {
        event.preventDefault();
        this.openExternal(href);
        return false;
      };
    }
  }

  const eventBus = new EventBus();
  const linkService = new ReaderLinkService({ eventBus }, options.openExternal);
  const viewer = new ReaderViewerStandIn(document, options.currentPage, (page) =>
    options.requestNavigation({ type: 'changeLocation', location: String(page) }),
  );
  linkService.setViewer(viewer);
  linkService.setDocument(document, null);
  const pdfFindController = new PDFFindController({ linkService, eventBus, updateMatchesCountOnProgress: true });
  pdfFindController.setDocument(document);
  return { eventBus, linkService, pdfFindController };
}
