import type { DemoSchool, SeedAccount, StoredRecord } from '../seed/demo-school.ts';
import { AssessmentService } from './assessments.ts';
import { refuse } from './errors.ts';
import { newObjectId } from './ids.ts';
import { NotificationStore } from './notifications.ts';

export type CollectionName =
  | 'users'
  | 'books'
  | 'clouds'
  | 'annotations'
  | 'comments'
  | 'bookmarks'
  | 'tags'
  | 'appStates'
  | 'statistics'
  | 'userActivity'
  | 'assessments'
  | 'assessmentGroups'
  | 'attempts'
  | 'uploads';

interface Entry {
  record: StoredRecord;
  /** Server time mark of the last write; deltas answer the entries written after a mark. */
  stamp: number;
  /** The user an app state, statistic or activity belongs to. */
  owner?: string;
}

const OBJECT_ID = /^[0-9a-f]{24}$/;

const tagsEqual = (a: unknown, b: unknown): boolean => {
  const x = (a ?? {}) as Record<string, unknown>;
  const y = (b ?? {}) as Record<string, unknown>;
  const keys = Object.keys(x);
  return keys.length === Object.keys(y).length && keys.every((k) => k in y && x[k] === y[k]);
};

const timeOf = (value: unknown): number => {
  if (typeof value === 'number') return value;
  if (typeof value === 'string') return /^\d+$/.test(value) ? Number(value) : Date.parse(value) || 0;
  return 0;
};

const asStrings = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v) => typeof v === 'string') : []);

const isMember = (cloud: StoredRecord, userId: string) =>
  asStrings(cloud.members).includes(userId) || asStrings(cloud.admins).includes(userId);

/** The union of a cloud's `books` and its Book resources, the way clients read them. */
export function cloudBookIds(cloud: StoredRecord): string[] {
  const ids = asStrings(cloud.books).filter((id) => id !== '');
  for (const r of (cloud.resources as { id?: string; type?: string }[] | undefined) ?? []) {
    if (r?.type === 'Book' && r.id && !ids.includes(r.id)) ids.push(r.id);
  }
  return ids;
}

/** A file a user uploaded: its bytes and how the upload described it. */
export interface StoredUpload {
  id: string;
  owner: string;
  bytes: Buffer;
  mimeType: string;
  fileExtension: string;
  resourceType: 'Bookbytes' | 'Thumbnail';
  fileName: string;
}

/** The platform's records, in memory, with a server clock that only moves forward. */
export interface PlatformSwitches {
  /** An add of an id the server already holds, deleted or not, is refused with 409, as the real server does. */
  refuseHeldAdds: boolean;
  /** Uploads larger than this are refused with 413. */
  uploadLimitBytes: number;
}

export const DEFAULT_SWITCHES: PlatformSwitches = { refuseHeldAdds: false, uploadLimitBytes: 524_288_000 };

export class RecordStore {
  private collections = new Map<CollectionName, Map<string, Entry>>();
  private clock = 0;
  readonly accounts: SeedAccount[];
  readonly assessments: AssessmentService;
  readonly uploads = new Map<string, StoredUpload>();
  readonly notifications = new NotificationStore(() => this.now());
  /** Who was sent each note and comment ("<collection>:<id>"), so that losing sight of one reaches their deltas. */
  private readonly sentTo = new Map<string, Set<string>>();
  /** Where uploaded files are served: the content host's "/uploads/<id>.<extension>". */
  uploadsOrigin = '';
  /** Behaviours a test turns on; a reset gives a new store with the defaults. */
  readonly switches: PlatformSwitches = { ...DEFAULT_SWITCHES };

  constructor(seed: DemoSchool) {
    this.accounts = seed.accounts;
    this.assessments = new AssessmentService(this);
    const load = (name: CollectionName, records: StoredRecord[]) => records.forEach((r) => this.write(name, r));
    load(
      'users',
      seed.accounts.map((a) => ({
        id: a.id,
        created: '2024-02-01T08:00:00.000Z',
        updated: '2024-02-01T08:00:00.000Z',
        deleted: false,
        email: a.email,
        role: a.role,
        firstName: a.firstName,
        lastName: a.lastName,
        institution: a.institution,
        loginDateTime: '2024-02-01T08:00:00.000Z',
        pollingDateTime: '2024-02-01T08:00:00.000Z',
      })),
    );
    load('books', seed.books);
    load('clouds', seed.clouds);
    load('annotations', seed.annotations);
    load('bookmarks', seed.bookmarks);
    load('comments', seed.comments);
    load('tags', seed.tags);
    for (const { owner, ...appState } of seed.appStates) this.write('appStates', appState, owner);
    load('assessments', seed.assessments);
    load('assessmentGroups', seed.assessmentGroups);
    load('uploads', seed.uploads);
    for (const { ungraded, ...fields } of seed.attempts) {
      const assessment = this.get('assessments', String(fields.assessmentId));
      if (!assessment) throw new Error(`seeded attempt ${fields.id} names no assessment`);
      const attempt = this.assessments.materialise(assessment, fields);
      // An attempt marked by an earlier system keeps no grade.
      this.write('attempts', ungraded ? attempt : this.assessments.withGrade(attempt));
    }
  }

  /** The current time mark: every later write gets a larger one. */
  now(): number {
    this.clock = Math.max(this.clock, Date.now());
    return this.clock;
  }

  private tick(): number {
    this.clock = Math.max(this.clock + 1, Date.now());
    return this.clock;
  }

  private coll(name: CollectionName): Map<string, Entry> {
    let c = this.collections.get(name);
    if (!c) this.collections.set(name, (c = new Map()));
    return c;
  }

  write(name: CollectionName, record: StoredRecord, owner?: string): StoredRecord {
    const previous = this.coll(name).get(record.id);
    this.coll(name).set(record.id, { record, stamp: this.tick(), owner: owner ?? previous?.owner });
    return record;
  }

  get(name: CollectionName, id: string): StoredRecord | undefined {
    return this.coll(name).get(id)?.record;
  }

  /** Every entry of a collection, deleted ones included, oldest write first. */
  entries(name: CollectionName): Entry[] {
    return [...this.coll(name).values()].sort((a, b) => a.stamp - b.stamp);
  }

  all(name: CollectionName): StoredRecord[] {
    return this.entries(name).map((e) => e.record);
  }

  account(id: string): SeedAccount | undefined {
    return this.accounts.find((a) => a.id === id);
  }

  // ---- What a user may see ----

  cloudsOf(userId: string): StoredRecord[] {
    return this.all('clouds').filter((c) => !c.deleted && isMember(c, userId));
  }

  private visibility(userId: string) {
    const clouds = this.cloudsOf(userId);
    const cloudIds = new Set(clouds.map((c) => c.id));
    const bookIds = new Set(clouds.flatMap(cloudBookIds));
    for (const b of this.all('books')) if (b.owner === userId) bookIds.add(b.id);
    const userIds = new Set([userId, ...clouds.flatMap((c) => [...asStrings(c.members), ...asStrings(c.admins)])]);
    const adminOf = new Set(clouds.filter((c) => asStrings(c.admins).includes(userId)).map((c) => c.id));
    // A note shared with a cloud that is waiting for review, or was sent back, is its teachers' to
    // see until it is approved; notes shown to a cloud's teachers are seen by whoever runs it now.
    const reviewed = (r: StoredRecord) => {
      const status = (r.moderation as { status?: string } | undefined)?.status;
      return status === 'Pending' || status === 'Rejected';
    };
    const shared = (r: StoredRecord) =>
      asStrings(r.visibleToUsers).includes(userId) ||
      asStrings(r.visibleToCloudAdmins).some((id) => adminOf.has(id)) ||
      asStrings(r.visibleInClouds).some((id) => cloudIds.has(id) && (!reviewed(r) || adminOf.has(id)));
    return { cloudIds, bookIds, userIds, shared };
  }

  /** Filters entries down to what the user may see; `since` keeps only writes after a mark. */
  visible(name: CollectionName, userId: string, since?: number): StoredRecord[] {
    const v = this.visibility(userId);
    const noteVisible = (id: string) => {
      const note = this.get('annotations', id);
      return !!note && v.bookIds.has(String(note.book)) && (note.author === userId || v.shared(note));
    };
    const test: Record<CollectionName, (r: StoredRecord, e: Entry) => boolean> = {
      users: (r) => v.userIds.has(r.id),
      books: (r) => v.bookIds.has(r.id),
      // A deleted cloud is still the member's to hear about in deltas.
      clouds: (r) => isMember(r, userId),
      annotations: (r) => v.bookIds.has(String(r.book)) && (r.author === userId || v.shared(r)),
      // A comment is seen by whoever may see what it is about.
      comments: (r) => r.authorId === userId || v.shared(r) || (r.subjectType === 'Annotation' && noteVisible(String(r.subjectId))),
      bookmarks: (r) => r.authorId === userId,
      tags: (r) => r.owner === userId,
      appStates: (_r, e) => e.owner === userId,
      statistics: (_r, e) => e.owner === userId,
      userActivity: (_r, e) => e.owner === userId,
      // The assessment service answers these itself; they are in no full load or delta.
      assessments: () => false,
      assessmentGroups: () => false,
      attempts: () => false,
      uploads: () => false,
    };
    const tracked = name === 'annotations' || name === 'comments';
    const out: StoredRecord[] = [];
    for (const e of this.entries(name)) {
      if (since === undefined ? e.record.deleted : e.stamp <= since) continue;
      const key = `${name}:${e.record.id}`;
      if (test[name](e.record, e)) {
        out.push(e.record);
        if (tracked) this.sentTo.set(key, (this.sentTo.get(key) ?? new Set()).add(userId));
      } else if (since !== undefined && this.sentTo.get(key)?.delete(userId)) {
        // Gone from the user's view since their last load: the client drops its copy. Only those
        // who were sent the record hear its id.
        out.push({ id: e.record.id, deleted: true, updated: e.record.updated });
      }
    }
    return out;
  }

  schoolClouds(userId: string): StoredRecord[] {
    const institution = this.account(userId)?.institution;
    return this.all('clouds').filter((c) => !c.deleted && c.institution === institution);
  }

  // ---- Changes ----

  private requireId(body: StoredRecord | undefined, what: string): string {
    const id = body?.id;
    if (typeof id !== 'string' || !OBJECT_ID.test(id)) refuse(400, `${what}: id must be 24 hexadecimal digits`);
    return id as string;
  }

  private requireOwned(name: CollectionName, id: string, userId: string, ownerField: string, what: string): StoredRecord {
    const held = this.get(name, id);
    if (!held || held.deleted) return refuse(404, `${what} ${id} not found`);
    if (held[ownerField] !== userId) refuse(403, `${what} ${id} belongs to another user`);
    return held;
  }

  /**
   * Adds or replaces a user's own record. An add of an id the user already has replaces it, so a
   * change sent again by a client's outbox after a lost answer does not fail.
   */
  saveOwn(
    name: 'annotations' | 'comments' | 'bookmarks',
    body: StoredRecord,
    userId: string,
    mode: 'add' | 'update',
  ): StoredRecord {
    const what = { annotations: 'annotation', comments: 'comment', bookmarks: 'bookmark' }[name];
    const ownerField = name === 'annotations' ? 'author' : 'authorId';
    const id = this.requireId(body, what);
    const held = this.get(name, id);
    if (mode === 'update' && !held) refuse(404, `${what} ${id} not found`);
    if (mode === 'add' && held && this.switches.refuseHeldAdds) refuse(409, `${what} ${id} already exists`);
    // A teacher may change a student's annotation they can see (moving an item on the page, say);
    // it stays the student's, shared as the student shared it.
    const teacherEdit = name === 'annotations' && !!held && !held.deleted && held.author !== userId && this.teacherMayEdit(held, userId);
    if (held && held[ownerField] !== userId && !teacherEdit) refuse(403, `${what} ${id} belongs to another user`);
    const record: StoredRecord = { ...body, id };
    if (teacherEdit) {
      for (const field of ['author', 'authorID', 'visibleToUsers', 'visibleInClouds', 'visibleToCloudAdmins']) {
        if (field in held!) record[field] = held![field];
        else delete record[field];
      }
    }
    if (name === 'annotations') {
      record.author = record.author ?? body.authorID ?? userId;
      record.book = body.book ?? body.bookID;
      if (typeof record.book !== 'string' || record.book === '') refuse(400, 'annotation: book is required');
      // The server counts revisions so that a teacher's review of an older text is refused.
      if (held) record.revision = Number(held.revision ?? 0) + 1;
      // Moderation is the server's. An author who does not run a cloud puts the note up for review
      // there by sharing it with that cloud, or by changing its text while it is shared there; the
      // feedback of an earlier review goes. A note in no cloud has nothing to review.
      delete record.moderation;
      const before = new Set(asStrings(held?.visibleInClouds));
      const clouds = asStrings(record.visibleInClouds);
      const textChanged = !!held && (record.text ?? '') !== (held.text ?? '');
      const reviewed = clouds.some((id) => !this.administersAll([id], userId) && (!before.has(id) || textChanged));
      if (reviewed) record.moderation = { status: 'Pending' };
      else if (held?.moderation && clouds.length > 0) record.moderation = held.moderation;
    } else {
      record.authorId = body.authorId || userId;
      if (name === 'comments' && !body.subjectId) refuse(400, 'comment: subjectId is required');
      if (name === 'bookmarks' && !body.bookId) refuse(400, 'bookmark: bookId is required');
    }
    if (record[ownerField] !== userId && !teacherEdit) refuse(403, `${what}: cannot save a record for another user`);
    const now = new Date(this.now()).toISOString();
    record.created = held?.created ?? body.created ?? now;
    record.updated = body.updated ?? now;
    record.deleted = false;
    const written = this.write(name, record);
    if (name === 'annotations') {
      // Who may see a note's comments follows the note: when its sharing or review changes, its
      // comments go out again in the deltas (or leave them, for those who lose sight of the note).
      const seenBy = (r: StoredRecord | undefined) =>
        JSON.stringify([r?.visibleInClouds, r?.visibleToUsers, r?.visibleToCloudAdmins, (r?.moderation as { status?: string } | undefined)?.status]);
      if (held && seenBy(held) !== seenBy(written)) {
        for (const c of this.all('comments')) if (c.subjectId === id && c.subjectType === 'Annotation') this.write('comments', c);
      }
      this.noteReviewJobs(written, userId);
      this.noteSharedNews(written, held, userId);
    }
    if (name === 'comments' && !held) this.commentNews(written, userId);
    return written;
  }

  /** Where a notification about a note points, and what it quotes. */
  private aboutNote(note: StoredRecord, cloudId: string | null, actor: SeedAccount | undefined) {
    const book = this.get('books', String(note.book));
    const location = note.location as { pageNumber?: number } | undefined;
    return {
      source: { collection: 'annotations', id: note.id },
      actor: actor ? { id: actor.id, name: `${actor.firstName} ${actor.lastName}`.trim() } : undefined,
      target: {
        cloudId,
        bookId: String(note.book),
        bookTitle: typeof book?.title === 'string' ? book.title : null,
        pageNumber: location?.pageNumber ?? (typeof note.pageID_num === 'number' ? note.pageID_num : null),
        annotationId: note.id,
      },
      summary: { quote: typeof note.selectedText === 'string' ? note.selectedText : null, text: typeof note.text === 'string' ? note.text : null },
    };
  }

  /**
   * A note waiting for review is a job for the teachers of each cloud it waits in; the job ends
   * when the note is decided, changed (a new job replaces it) or no longer shared there.
   */
  private noteReviewJobs(note: StoredRecord, authorId: string): void {
    this.notifications.resolve(note.id, 'NoteToReview');
    if ((note.moderation as { status?: string } | undefined)?.status !== 'Pending') return;
    const author = this.account(authorId);
    for (const cloudId of asStrings(note.visibleInClouds)) {
      const cloud = this.get('clouds', cloudId);
      if (!cloud || cloud.deleted || asStrings(cloud.admins).includes(authorId)) continue;
      for (const adminId of asStrings(cloud.admins)) {
        this.notifications.add(adminId, { kind: 'NoteToReview', groupKey: `review:${cloudId}:${String(note.book)}`, ...this.aboutNote(note, cloudId, author) });
      }
    }
  }

  /**
   * People a note is newly shared with by name hear of it when they may see its book; for someone
   * taken off the list again the news ends.
   */
  private noteSharedNews(note: StoredRecord, held: StoredRecord | undefined, authorId: string): void {
    const before = new Set(asStrings(held?.visibleToUsers));
    const now = new Set(asStrings(note.visibleToUsers));
    for (const userId of before) if (!now.has(userId)) this.notifications.resolve(note.id, 'NoteShared', userId);
    const author = this.account(authorId);
    for (const userId of now) {
      if (before.has(userId) || userId === authorId || !this.visibility(userId).bookIds.has(String(note.book))) continue;
      const cloudId = this.cloudsOf(userId).find((c) => cloudBookIds(c).includes(String(note.book)))?.id ?? null;
      this.notifications.add(userId, { kind: 'NoteShared', groupKey: `NoteShared:${note.id}`, ...this.aboutNote(note, cloudId, author) });
    }
  }

  /**
   * A new comment on a note is news for the note's author, for those who commented on it before,
   * and, when a student wrote it, for the teachers of the clouds the note is shared with.
   */
  private commentNews(comment: StoredRecord, commenterId: string): void {
    if (comment.subjectType !== 'Annotation') return;
    const note = this.get('annotations', String(comment.subjectId));
    if (!note || note.deleted) return;
    const commenter = this.account(commenterId);
    const cloudId = asStrings(note.visibleInClouds)[0] ?? asStrings(note.visibleToCloudAdmins)[0] ?? null;
    const about = { ...this.aboutNote(note, cloudId, commenter), source: { collection: 'comments', id: comment.id } };
    const mayHear = (userId: string) => userId !== commenterId && (note.author === userId || this.visibility(userId).shared(note));
    const told = new Set<string>();
    const tell = (userId: string, kind: string, extra: Record<string, unknown> = {}) => {
      if (told.has(userId) || !mayHear(userId)) return;
      told.add(userId);
      this.notifications.add(userId, { kind, groupKey: `${kind}:${note.id}`, ...about, ...extra });
    };
    tell(String(note.author), 'NoteComment');
    for (const earlier of this.all('comments')) {
      if (earlier.id !== comment.id && !earlier.deleted && earlier.subjectId === note.id) tell(String(earlier.authorId), 'PostReply');
    }
    if (commenter?.role !== 'Student') return;
    const noteAuthor = this.account(String(note.author));
    const authorName = noteAuthor ? `${noteAuthor.firstName} ${noteAuthor.lastName}`.trim() : '';
    for (const id of new Set([...asStrings(note.visibleInClouds), ...asStrings(note.visibleToCloudAdmins)])) {
      for (const adminId of asStrings(this.get('clouds', id)?.admins)) {
        tell(adminId, 'CloudComment', { target: { ...about.target, cloudId: id, noteAuthorName: adminId === note.author ? null : authorName } });
      }
    }
  }

  /** A teacher may edit a student's annotation on a book of their clouds that is shown to them. */
  private teacherMayEdit(note: StoredRecord, userId: string): boolean {
    if (this.account(userId)?.role !== 'Teacher' || this.account(String(note.author))?.role !== 'Student') return false;
    const v = this.visibility(userId);
    return v.bookIds.has(String(note.book)) && v.shared(note);
  }

  /** Whether the user runs every one of the clouds (none deleted), and there is at least one. */
  private administersAll(cloudIds: string[], userId: string): boolean {
    return (
      cloudIds.length > 0 &&
      cloudIds.every((id) => {
        const cloud = this.get('clouds', id);
        return !!cloud && !cloud.deleted && asStrings(cloud.admins).includes(userId);
      })
    );
  }

  deleteOwn(name: 'annotations' | 'comments' | 'bookmarks' | 'tags', id: string, userId: string): void {
    const ownerField = { annotations: 'author', comments: 'authorId', bookmarks: 'authorId', tags: 'owner' }[name];
    const note = name === 'annotations' ? this.get(name, id) : undefined;
    // A teacher removes a note shared with a cloud they run instead of editing it.
    const removable =
      !!note &&
      !note.deleted &&
      asStrings(note.visibleInClouds).some((cloudId) => this.administersAll([cloudId], userId));
    const held = removable ? note! : this.requireOwned(name, id, userId, ownerField, name.slice(0, -1));
    this.write(name, { ...held, deleted: true, updated: new Date(this.now()).toISOString() });
    if (name === 'annotations') for (const kind of ['NoteToReview', 'NoteShared']) this.notifications.resolve(id, kind);
  }

  addCloud(body: StoredRecord | undefined, userId: string): StoredRecord {
    if (!body || typeof body.name !== 'string' || body.name.trim() === '') refuse(400, 'cloud: name is required');
    const account = this.account(userId);
    const members = new Set([...asStrings(body!.members), userId]);
    const admins = new Set([...asStrings(body!.admins), userId]);
    const now = new Date(this.now()).toISOString();
    return this.write('clouds', {
      type: 'User',
      institution: account?.institution ?? '',
      books: [],
      resources: [],
      ...body,
      id: newObjectId(),
      members: [...members],
      admins: [...admins],
      created: now,
      updated: now,
      deleted: false,
    });
  }

  private adminCloud(cloudId: string, userId: string): StoredRecord {
    const held = this.get('clouds', cloudId);
    if (!held || held.deleted) return refuse(404, `cloud ${cloudId} not found`);
    if (!asStrings(held.admins).includes(userId)) refuse(403, "Only the cloud's admins may change it");
    return held;
  }

  updateCloud(cloudId: string, body: StoredRecord | undefined, userId: string): StoredRecord {
    const held = this.adminCloud(cloudId, userId);
    const next: StoredRecord = { ...held, ...body, id: cloudId, updated: new Date(this.now()).toISOString() };
    // A `books` list replaces the cloud's books, and a Book resource missing from it is revoked.
    if (Array.isArray(body?.books)) {
      const books = asStrings(body!.books);
      next.resources = ((held.resources as { id: string; type: string }[]) ?? []).filter(
        (r) => r.type !== 'Book' || books.includes(r.id),
      );
    }
    return this.write('clouds', next);
  }

  // ---- The user's own content ----

  saveUpload(upload: Omit<StoredUpload, 'id'>): StoredUpload {
    const saved = { ...upload, id: newObjectId() };
    this.uploads.set(saved.id, saved);
    return saved;
  }

  /** An upload by its served name, "<id>.<extension>". */
  uploadByName(name: string): StoredUpload | undefined {
    const upload = this.uploads.get(name.replace(/\.[^.]*$/, ''));
    return upload && `${upload.id}.${upload.fileExtension}` === name ? upload : undefined;
  }

  private uploadUrl(id: unknown, userId: string, kind: StoredUpload['resourceType']): string | undefined {
    if (id === undefined || id === null || id === '') return undefined;
    const upload = this.uploads.get(String(id));
    if (!upload || upload.owner !== userId) refuse(400, `no ${kind} upload ${String(id)} of this user`);
    if (upload!.resourceType !== kind) refuse(400, `upload ${String(id)} is not a ${kind} upload`);
    return `${this.uploadsOrigin}/uploads/${upload!.id}.${upload!.fileExtension}`;
  }

  /** Whether the user holds the scope to fill any cloud of their institution, and the cloud is one. */
  private populatesSchoolCloud(cloud: StoredRecord, userId: string): boolean {
    const account = this.account(userId);
    return !!account && account.userScopes.includes('U_PopulateSchoolClouds') && cloud.institution === account.institution;
  }

  /** The clouds whose content the user may change: their own, and their school's with the scope for it. */
  private contentClouds(userId: string): StoredRecord[] {
    return this.all('clouds').filter((c) => !c.deleted && (isMember(c, userId) || this.populatesSchoolCloud(c, userId)));
  }

  /** The clouds a user may put a book into or take it out of. */
  private contentCloud(cloudId: string, userId: string): StoredRecord {
    const cloud = this.get('clouds', cloudId);
    if (cloud && !cloud.deleted && this.populatesSchoolCloud(cloud, userId)) return cloud;
    if (!cloud || cloud.deleted || !isMember(cloud, userId)) return refuse(404, `cloud ${cloudId} not found`);
    if (cloud.addBookAdminOnly && !asStrings(cloud.admins).includes(userId)) refuse(403, `Only the admins of ${String(cloud.name)} may change its content`);
    return cloud;
  }

  private placeBook(bookId: string, cloudIds: string[], userId: string, inside: boolean): void {
    for (const cloudId of cloudIds) {
      const cloud = this.contentCloud(cloudId, userId);
      const books = asStrings(cloud.books).filter((id) => id !== bookId);
      const resources = ((cloud.resources as { id: string; type: string }[]) ?? []).filter((r) => r.type !== 'Book' || r.id !== bookId);
      this.write('clouds', { ...cloud, books: inside ? [...books, bookId] : books, resources, updated: new Date(this.now()).toISOString() });
    }
  }

  /** Makes a book of the user's own content from its uploads (or a web address) and puts it into the clouds named. */
  createOwnBook(body: StoredRecord | Record<string, unknown> | undefined, userId: string): StoredRecord {
    if (!body || typeof body.title !== 'string' || body.title.trim() === '') return refuse(400, 'book: title is required');
    if (body.type !== 'EBook' && body.type !== 'Media') refuse(400, 'book: type must be EBook or Media');
    const cloudIds = asStrings(body.cloudIds);
    cloudIds.forEach((id) => this.contentCloud(id, userId));
    const downloadURI = this.uploadUrl(body.bookbytesUploadId, userId, 'Bookbytes') ?? (typeof body.downloadURI === 'string' && body.downloadURI !== '' ? body.downloadURI : undefined);
    if (!downloadURI) refuse(400, 'book: a content upload or a downloadURI is required');
    const options = (body.options ?? {}) as { printable?: unknown; comments?: unknown };
    const now = new Date(this.now()).toISOString();
    const book = this.write('books', {
      id: newObjectId(),
      title: body.title,
      owner: userId,
      type: body.type,
      authorName: '',
      description: typeof body.description === 'string' ? body.description : '',
      downloadURI,
      ...(/\.pdf$/i.test(downloadURI!) ? { pdfURI: downloadURI } : {}),
      imageThumbnailURI: this.uploadUrl(body.thumbnailUploadId, userId, 'Thumbnail') ?? '',
      options: { printable: options.printable === true, disableComments: options.comments !== true },
      fileSize: this.uploads.get(String(body.bookbytesUploadId))?.bytes.length ?? 0,
      created: now,
      updated: now,
      deleted: false,
    });
    this.placeBook(book.id, cloudIds, userId, true);
    return book;
  }

  private ownBook(bookId: string, userId: string): StoredRecord {
    const held = this.get('books', bookId);
    if (!held) return refuse(404, `book ${bookId} not found`);
    if (held.owner !== userId) refuse(403, 'Only the owner may change this item');
    return held;
  }

  /**
   * Changes an item of the user's own content. "replace" takes the record's fields and makes the
   * named clouds the ones that hold it, among the clouds the user may change; "delete" takes it
   * out of the named clouds only.
   */
  updateOwnBook(bookId: string, body: StoredRecord | Record<string, unknown> | undefined, userId: string): StoredRecord {
    const held = this.ownBook(bookId, userId);
    if (!body) return refuse(400, 'a JSON object is required');
    const cloudIds = asStrings(body.cloudIds);
    if (body.cloudAction === 'delete') {
      this.placeBook(bookId, cloudIds, userId, false);
      return held;
    }
    if (body.cloudAction !== 'replace') refuse(400, 'cloudAction must be "replace" or "delete"');
    const { cloudIds: _ids, cloudAction: _action, id: _id, owner: _owner, ...fields } = body;
    const next = this.write('books', { ...held, ...fields, id: bookId, owner: held.owner, updated: new Date(this.now()).toISOString() });
    const holding = this.contentClouds(userId).filter((c) => cloudBookIds(c).includes(bookId)).map((c) => String(c.id));
    this.placeBook(bookId, holding.filter((id) => !cloudIds.includes(id)), userId, false);
    this.placeBook(bookId, cloudIds.filter((id) => !holding.includes(id)), userId, true);
    return next;
  }

  setOwnBookDeleted(bookId: string, deleted: boolean, userId: string): StoredRecord {
    const held = this.ownBook(bookId, userId);
    return this.write('books', { ...held, deleted, updated: new Date(this.now()).toISOString() });
  }

  deleteCloud(cloudId: string, userId: string): void {
    const held = this.adminCloud(cloudId, userId);
    this.write('clouds', { ...held, deleted: true, updated: new Date(this.now()).toISOString() });
  }

  /**
   * Writes app states: one is identified by its whole `tags` map, and the newest `date` wins, so a
   * late write from another device never replaces a newer state. A write replaces the state; one
   * that names no version keeps the held one (the reader's own place saves carry none).
   */
  writeAppStates(body: unknown, userId: string): { id: string; status: 'ok' | 'stale' }[] {
    if (!Array.isArray(body)) return refuse(400, 'app_state: the body must be a list');
    return body.map((item: StoredRecord) => {
      if (!item || typeof item.tags !== 'object' || item.tags === null) return refuse(400, 'app_state: tags are required');
      const held = this.entries('appStates').find((e) => e.owner === userId && tagsEqual(e.record.tags, item.tags));
      if (held && timeOf(held.record.date) > timeOf(item.date)) return { id: held.record.id, status: 'stale' as const };
      const now = new Date(this.now()).toISOString();
      const id = held?.record.id ?? newObjectId();
      this.write(
        'appStates',
        { ...item, version: item.version ?? held?.record.version, id, created: held?.record.created ?? now, updated: now, deleted: false },
        userId,
      );
      return { id, status: 'ok' as const };
    });
  }

  saveTag(body: StoredRecord | undefined, userId: string): { id: string; status: string } {
    if (!body || typeof body.name !== 'string') return refuse(400, 'tag: name is required');
    const id = typeof body.id === 'string' && body.id ? body.id : newObjectId();
    const held = this.get('tags', id);
    if (held && held.owner !== userId) refuse(403, `tag ${id} belongs to another user`);
    const now = new Date(this.now()).toISOString();
    this.write('tags', {
      version: '2',
      bookIds: [],
      ...body,
      id,
      owner: userId,
      created: held?.created ?? now,
      updated: now,
      deleted: false,
    });
    return { id, status: held ? 'updated' : 'created' };
  }

  appendOwned(name: 'statistics' | 'userActivity', body: unknown, userId: string): number {
    const items = Array.isArray(body) ? body : body && typeof body === 'object' ? [body] : refuse(400, 'a list of records is required');
    for (const item of items as StoredRecord[]) this.write(name, { ...item, id: newObjectId() }, userId);
    return (items as unknown[]).length;
  }

  setEpubPages(body: StoredRecord | undefined): void {
    const book = typeof body?.bookId === 'string' ? this.get('books', body.bookId) : undefined;
    if (!book) return refuse(404, `book ${String(body?.bookId)} not found`);
    const options = { ...(book.options as object), epubPages: body!.epubPages };
    this.write('books', { ...book, options, updated: new Date(this.now()).toISOString() });
  }

  /** The notes waiting for this reviewer's decision, the longest waiting first. */
  notesToReview(reviewer: SeedAccount): StoredRecord[] {
    if (reviewer.role === 'Student') return [];
    return this.all('annotations')
      .filter((note) => !note.deleted && (note.moderation as { status?: string } | undefined)?.status === 'Pending')
      .filter((note) => note.author !== reviewer.id && this.administersAll(asStrings(note.visibleInClouds), reviewer.id))
      .sort((a, b) => String(a.updated ?? '').localeCompare(String(b.updated ?? '')));
  }

  /** The note, if the reviewer may decide it; refused otherwise. */
  reviewable(id: string, reviewer: SeedAccount): StoredRecord {
    if (reviewer.role !== 'Teacher' && reviewer.role !== 'Admin' && reviewer.role !== 'SchoolAdmin') {
      refuse(403, 'Only teachers may review notes');
    }
    const held = this.get('annotations', id);
    if (!held || held.deleted) return refuse(404, `annotation ${id} not found`);
    // One decision covers every cloud the note is shared in, so the reviewer must run all of them.
    if (held.author === reviewer.id || !this.administersAll(asStrings(held.visibleInClouds), reviewer.id)) {
      refuse(403, 'Only the teachers of every cloud a note is shared in may review it');
    }
    return held;
  }

  review(id: string, reviewer: SeedAccount, body: StoredRecord | undefined): StoredRecord {
    const held = this.reviewable(id, reviewer);
    if (body?.decision !== 'approve' && body?.decision !== 'reject') return refuse(400, 'decision must be approve or reject');
    if (Number(body.expectedRevision ?? 0) !== Number(held.revision ?? 0)) {
      refuse(409, 'The note changed since it was shown; nothing was decided');
    }
    const moderation = {
      status: body.decision === 'approve' ? 'Approved' : 'Rejected',
      ...(typeof body.note === 'string' ? { note: body.note } : {}),
    };
    const decided = this.write('annotations', { ...held, moderation, updated: new Date(this.now()).toISOString() });
    this.notifications.resolve(id, 'NoteToReview');
    if (moderation.status === 'Rejected') {
      const cloudId = asStrings(held.visibleInClouds)[0] ?? null;
      const about = this.aboutNote(decided, cloudId, reviewer);
      const feedback = typeof body.note === 'string' ? body.note : null;
      this.notifications.add(String(held.author), { kind: 'NoteSentBack', groupKey: `sentBack:${id}`, ...about, summary: { ...about.summary, text: feedback } });
    }
    return decided;
  }
}
