// The server records the store holds come from @quillmere/data; this module
// only adds the views of them that the store itself needs.
import type { GetAll } from '@quillmere/data';

export type {
  Annotation,
  AppState,
  AppStateTags,
  Book,
  Bookmark,
  Cloud,
  CloudPermissions,
  CloudUpdate,
  Comment,
  Tag,
  User,
  ViewState,
} from '@quillmere/data';
export { cloudBookIds, cloudHasBook } from '@quillmere/data';

/**
 * The `result` of a full load as the store reads it. An answer from the
 * offline copy has no `serverMillisec`, so the store treats it as optional.
 */
export type GetAllResult = Omit<GetAll['result'], 'serverMillisec'> & { serverMillisec?: number };

/** Records whose lists a delta can carry: every one has an id and a deleted flag. */
export interface DeltaRecord {
  id: string;
  deleted?: boolean;
}
