/** What deciding who may draw needs to know about the reader. */
export interface DrawingAccessFacts {
  /** The user's modules; a user without a list counts as having the drawing modules. */
  permissions: readonly string[] | undefined;
  /** The book is a PDF (drawing and resources go on PDF pages only). */
  isPdf: boolean;
  /** The version of the book's reading state; drawing needs the current annotation format. */
  annotationVersion: string | undefined;
}

const ANNOTATION_VERSION = '3';
const has = (permissions: readonly string[] | undefined, module: string) => !permissions || permissions.includes(module);

/** Whether "Draw" is offered: a PDF in the current annotation format, and drawing, media or rich notes allowed. */
export function drawOffered(facts: DrawingAccessFacts & { readerViewOpen: boolean }): boolean {
  if (!facts.isPdf || facts.readerViewOpen || facts.annotationVersion !== ANNOTATION_VERSION) return false;
  return ['Drawing', 'Media', 'HTML', 'HTML_LEX'].some((module) => has(facts.permissions, module));
}

/** Whether the user may put images and clips on the pages: a teacher, with the media module unless no list says otherwise. */
export function canAddResource(facts: DrawingAccessFacts & { isTeacher: boolean }): boolean {
  return facts.isTeacher && facts.isPdf && facts.annotationVersion === ANNOTATION_VERSION && has(facts.permissions, 'Media');
}
