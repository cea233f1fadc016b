/**
 * The records that the platform's REST API exchanges. Times are ISO 8601
 * texts and ids are strings. Fields the server adds beyond these are kept as
 * received, so every record type stays open to extra members.
 */

export interface ImmutableBase {
  id: string;
  created: string;
  updated: string;
  /** A deleted record still arrives in deltas with this set. */
  deleted: boolean;
}

export const USER_ROLES = ['Admin', 'ResellerAdmin', 'SchoolAdmin', 'Teacher', 'Student'] as const;
export type UserRole = (typeof USER_ROLES)[number];

export interface User extends ImmutableBase {
  email: string;
  role: UserRole;
  firstName: string;
  lastName: string;
  thumbnailURI?: string;
  institution: string;
  loginDateTime: string;
  pollingDateTime: string;
  passwordRecoveryDateTime?: string;
}

export type BookType = 'Media' | 'EBook' | 'Unknown';

export interface IntLoginData {
  injectableJS?: string;
  dialogText?: string;
  lti?: boolean;
}

export interface QMSResource {
  type: string;
  mimeType: string;
  version: number;
  fileName: string;
  fileExt: string;
  finalFileSize: number;
  srcChecksum: string;
  minor: number;
  longId: string;
}

export interface QMSBookData {
  resources: QMSResource[];
}

export interface BookOptions {
  disableComments?: boolean;
  printable?: boolean;
  pageCount?: number;
  /** An EPUB's page starts, a JSON array of CFIs shared by every reader of the book. */
  epubPages?: string;
}

export interface Book extends ImmutableBase {
  title: string;
  owner?: string | null;
  intLoginData?: IntLoginData | null;
  isbn?: string | null;
  downloadURI?: string | null;
  pdfURI?: string | null;
  description?: string | null;
  authorName?: string | null;
  authorURI?: string | null;
  imageThumbnailURI?: string | null;
  type?: BookType | null;
  fileSize?: number | null;
  qmsData?: QMSBookData | null;
  options?: BookOptions | null;
}

export type CloudResourceType = 'Book' | 'VETAssessment' | 'AssessmentGroup';

export interface CloudResource {
  id: string;
  type: CloudResourceType;
}

export interface CloudPermissions {
  cloudId: string;
  canEdit: boolean;
  canAddContent: boolean;
  canRemoveContent: boolean;
  canDelete: boolean;
}

export interface Cloud extends ImmutableBase {
  name: string;
  description: string;
  institution: string;
  /** "User" for a cloud a user made. */
  type: string;
  members: string[];
  admins: string[];
  /** Book ids in the cloud's custom order. */
  books: string[];
  addBookAdminOnly: boolean;
  persistent: boolean;
  customBookSortOrder?: boolean;
  resources?: CloudResource[];
  subject?: string;
  yearLevel?: string;
  archivedFor?: string[];
  institutions?: unknown[];
  resellers?: unknown[];
  extConfig?: Record<string, unknown>;
  axcelerateId?: string;
  /** Taken from the full load's `cloudPermissions` map by cloud id. */
  permissions?: CloudPermissions;
}

export type CloudUpdate = Omit<Cloud, keyof ImmutableBase>;

export type CommentSubjectType = 'Comment' | 'Annotation' | 'Book' | 'Unknown';

export interface Comment extends ImmutableBase {
  subjectId: string;
  subjectType: CommentSubjectType;
  text: string;
  version: '2';
  visibleInClouds: string[];
  authorId: string;
  clientCreated?: string;
  clientUpdated?: string;
}

export interface CreateComment {
  id: string;
  subjectId: string;
  subjectType: CommentSubjectType;
  text: string;
  visibleInClouds?: string[];
  clientCreated?: string;
  clientUpdated?: string;
}
export type UpdateComment = CreateComment;

export interface Bookmark extends ImmutableBase {
  bookId: string;
  cloudIds: string[];
  /** A reading place: a PDF page number as text or an EPUB CFI. */
  location: string;
  text: string;
  version: '2';
  authorId: string;
  clientCreated?: string;
  clientUpdated?: string;
}

export interface CreateBookmark {
  id: string;
  bookId: string;
  cloudIds: string[];
  location: string;
  pageNum: number;
  text: string;
  clientCreated?: string;
  clientUpdated?: string;
}

export interface Tag {
  id: string;
  owner: string;
  name: string;
  bookIds: string[];
  version: string;
  created: string;
  updated: string;
  deleted: boolean;
}
/** The tag record under its older name. */
export type TagState = Tag;

export interface TagUpdate {
  id?: string;
  name: string;
  type: string;
  version: string;
  bookIds: string[];
}

export interface TagUpdateResponse {
  result: { id: string; status: string };
}

export type AppStateRealm = 'ViewState' | 'UserPrefState' | 'TourState' | 'CloudsPage';

export interface AppStateTags {
  realm: string;
  bookId?: string;
}

export interface ViewState {
  pageViewMode?: string;
  pageNumberStart?: number;
  pageNumberEnd?: number;
  location?: string;
  scale?: number;
  epubFontSize?: number;
  epubMode?: string;
  epubFont?: string;
  annotationFilter?: string;
  annotationFilterUsers?: string[];
}

export interface UserPrefState {
  /** The last-used payload per annotation type, used as defaults for new annotations. */
  annoPrefs?: Record<string, Record<string, unknown>>;
}

/** Every field is optional: the server identifies an app state by its whole `tags` map. */
export interface AppState {
  id?: string;
  tags?: AppStateTags;
  state?: ViewState | UserPrefState | Record<string, unknown>;
  version?: string;
  date?: string;
  created?: string;
  updated?: string;
  deleted?: boolean;
}

export interface KnownUser {
  id: string;
  firstName: string;
  lastName: string;
  email: string;
}

export interface KnownCloud {
  id: string;
  name: string;
  institution: string;
}
