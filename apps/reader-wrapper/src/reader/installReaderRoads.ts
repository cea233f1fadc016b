import { isVessa } from '@quillmere/vessa-api';
import { setFileRoad, vessaFileRoad } from '@quillmere/fetch-wrapper';

/**
 * Sends book and media downloads through the file cache, which only exists inside the shell. In a
 * browser the plain road stays: the files are fetched by the web view like any other request.
 * Called once at start-up, before the first book is opened.
 */
export function installReaderRoads(): void {
  if (isVessa()) setFileRoad(vessaFileRoad);
}
