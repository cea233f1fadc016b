import type { Annotation } from './annotationSchemas';
import type { AppState, Book, Bookmark, Cloud, CloudPermissions, Comment, Tag, User } from './records';

/** The user's rights over clouds that come with a clouds request, such as `canAddCloud`. */
export type UserCloudRights = Record<string, unknown> & { canAddCloud?: boolean };

/** The answer of the full load. */
export interface GetAll {
  result: {
    serverMillisec: number;
    annotations?: Annotation[];
    clouds?: Cloud[];
    books?: Book[];
    comments?: Comment[];
    bookmarks?: Bookmark[];
    tags?: Tag[];
    users?: User[];
    schoolClouds?: Cloud[];
    appStates?: AppState[];
    cloudPermissions?: Record<string, CloudPermissions>;
    permissions?: UserCloudRights;
  };
}

/** The answer of a delta of all collections; its keys are singular. */
export interface DeltaAll {
  result: {
    serverMillisec: number;
    annotation?: Annotation[];
    cloud?: Cloud[];
    book?: Book[];
    comment?: Comment[];
    bookmark?: Bookmark[];
    tag?: Tag[];
  };
}

/** The answer of a per-collection delta, under the collection's singular key. */
export type CollectionDelta<K extends 'annotation' | 'bookmark' | 'comment', T> = {
  result: { serverMillisec: number } & { [key in K]?: T[] };
};

export interface BookUpdatePayload {
  id?: string;
  title: string;
  downloadURI: string;
  description: string;
  authorName: string;
  imageThumbnailURI: string;
  owner: string;
  clouds: string[];
}

export interface BookUploadPayload {
  id: string;
}

export interface BookUploadResponse {
  result: { userUploadId: string };
}

export interface BookAddRequest {
  authorName: string;
  description: string;
  title: string;
  options: { disableComments: boolean };
  authorURI?: string;
  categories?: string[];
  cloudIds?: string[];
  dcExtent?: string;
  dcIssued?: string;
  dcLanguage?: string;
  dcSource?: string;
  downloadURI?: string;
  epubURI?: string;
  imageThumbnailURI?: string;
  imageURI?: string;
  isbn?: string;
  pdfURI?: string;
  published?: string;
  type?: string;
  tagIds?: string[];
  bookbytesUploadId?: string;
  thumbnailUploadId?: string;
}

export interface BookAddResponse {
  result: { id: string };
}

export interface UploadFileRequest {
  fileType: string;
  fileName: string;
  file: Blob | ArrayBuffer | Uint8Array;
  fileSubType?: string;
  fileExtension?: string;
  institution?: string;
}
