import { PRODUCTION_HOSTS } from '../hosts';
import { rewriteResourceURL } from './rewriteResourceURL';

export type QMSResourceType = 'Thumbnail' | 'Bookbytes' | (string & {});

export interface QMSResource {
  type: QMSResourceType;
  fileName: string;
  fileExt: string;
  version: number;
}

export interface QMSBookData {
  resources?: QMSResource[];
}

export function buildQmsResourceUrl(resource: QMSResource): string | undefined {
  const path = `/qms/${resource.type.toLowerCase()}/${encodeURIComponent(resource.fileName)}.${encodeURIComponent(resource.fileExt)}`;
  return rewriteResourceURL(`https://${PRODUCTION_HOSTS.qms}${path}`);
}

export interface LatestQmsResources {
  thumbnail?: QMSResource;
  bookbytes?: QMSResource;
  thumbnailUrl?: string;
  bookbytesUrl?: string;
}

/** The resource of the type with the highest version; the first of equal versions wins. */
function latestOfType(resources: readonly QMSResource[], type: QMSResourceType): QMSResource | undefined {
  let latest: QMSResource | undefined;
  for (const resource of resources) {
    if (resource.type === type && (!latest || resource.version > latest.version)) latest = resource;
  }
  return latest;
}

export function getLatestQmsResources(bookData: QMSBookData | null | undefined): LatestQmsResources {
  const resources = bookData?.resources ?? [];
  if (resources.length === 0) return {};
  const thumbnail = latestOfType(resources, 'Thumbnail');
  const bookbytes = latestOfType(resources, 'Bookbytes');
  const latest: LatestQmsResources = {};
  if (thumbnail) {
    latest.thumbnail = thumbnail;
    latest.thumbnailUrl = buildQmsResourceUrl(thumbnail);
  }
  if (bookbytes) {
    latest.bookbytes = bookbytes;
    latest.bookbytesUrl = buildQmsResourceUrl(bookbytes);
  }
  return latest;
}
