import { randomBytes } from 'node:crypto';
import { DISPLAY_FIELD_TYPES } from '@quillmere/assessment-components/element-types';
import type { SeedAccount, StoredRecord } from '../seed/demo-school.ts';
import { refuse } from './errors.ts';
import { newObjectId } from './ids.ts';
import type { RecordStore } from './store.ts';

// The element types are the contract between the service and its clients: one list serves both.
const DISPLAY_TYPES = new Set<string>(DISPLAY_FIELD_TYPES);

type Element = Record<string, unknown> & { id?: string; type?: string; content?: Element[] };

const list = <T = Element>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const numberOr = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

/** The questions of a content tree, depth first, groups and display elements left out. */
export function questionsOf(content: unknown): Element[] {
  const out: Element[] = [];
  for (const element of list(content)) {
    if (element.type === 'FieldGroup') out.push(...questionsOf(element.content));
    else if (!DISPLAY_TYPES.has(String(element.type))) out.push(element);
  }
  return out;
}

/** A question with criteria is worth the sum of their marks, else its own `maxMarks`. */
function worthOf(question: Element): number {
  const criteria = list<{ marks?: unknown }>((question.extraAttributes as Record<string, unknown> | undefined)?.criteria);
  if (criteria.length > 0) return criteria.reduce((sum, c) => sum + numberOr(c.marks, 0), 0);
  return numberOr(question.maxMarks, 1);
}

function marksOf(answer: Record<string, unknown> | undefined): number {
  if (!answer) return 0;
  if (typeof answer.marks === 'number' && Number.isFinite(answer.marks)) return answer.marks;
  return list<{ marks?: unknown }>(answer.criterionResults).reduce((sum, r) => sum + numberOr(r.marks, 0), 0);
}

/**
 * The grade of a marked attempt: the marks gained as a share of each question's worth, weighted
 * by its contribution; the marks possible are the contributions' sum; the marks required are the
 * assessment's own pass mark, or the same weighting applied to each question's pass mark.
 */
export function gradeAttempt(content: unknown, answers: unknown, assessmentPassMark: unknown) {
  const byQuestion = new Map(list<Record<string, unknown>>(answers).map((a) => [String(a.contentId), a]));
  let finalGrade = 0;
  let maxMarks = 0;
  let derivedPass = 0;
  for (const question of questionsOf(content)) {
    const contribution = numberOr(question.gradeContribution, 1);
    const worth = worthOf(question);
    maxMarks += contribution;
    if (worth <= 0) continue;
    finalGrade += (marksOf(byQuestion.get(String(question.id))) / worth) * contribution;
    derivedPass += (numberOr(question.passMark, 1) / worth) * contribution;
  }
  const round = (n: number) => Math.round(n * 1e6) / 1e6;
  const passMark = typeof assessmentPassMark === 'number' && Number.isFinite(assessmentPassMark) ? assessmentPassMark : derivedPass;
  return { finalGrade: round(finalGrade), maxMarks: round(maxMarks), passMark: round(passMark) };
}

// ---- Filters of the advanced search ----

interface Condition {
  key?: string;
  op?: string;
  value?: unknown;
  joinMethod?: string;
  children?: Condition[];
}

function matches(record: StoredRecord, condition: Condition | undefined): boolean {
  if (!condition) return true;
  if (Array.isArray(condition.children)) {
    const results = condition.children.map((child) => matches(record, child));
    return condition.joinMethod === 'or' ? results.some(Boolean) : results.every(Boolean);
  }
  if (typeof condition.key !== 'string') return refuse(400, 'a search condition needs a key');
  const held = record[condition.key] ?? null;
  switch (condition.op ?? 'Equals') {
    case 'Equals':
      return held === (condition.value ?? null);
    case 'NotEquals':
      return held !== (condition.value ?? null);
    case 'In':
      return Array.isArray(condition.value) && condition.value.includes(held);
    default:
      return refuse(400, `unknown search operation ${String(condition.op)}`);
  }
}

// ---- Attempt fields ----

/** Fields only a trainer may change. */
const TRAINER_FIELDS = ['isMarkingComplete', 'canRetry', 'notes', 'offlineDocumentResult', 'offlineFeedbackDocuments'];
/** Fields the server computes or copies; a PATCH never changes them. */
const READ_ONLY_FIELDS = ['id', 'entity', 'action', 'studentUserId', 'userId', 'assessmentId', 'content', 'finalGrade', 'maxMarks', 'passMark', 'uploadDocs', 'data', 'learnerInstructions', 'trainerInstructions', 'allowedAttempts', 'created'];

const isStudent = (user: SeedAccount) => user.role === 'Student';
const ownerOf = (attempt: StoredRecord) => String(attempt.studentUserId ?? attempt.userId ?? '');

export interface StoredUpload {
  doc: StoredRecord;
  bytes: Buffer;
}

/** The assessment service: assessments, groups, attempts and answer files. */
export class AssessmentService {
  /** Uploaded files by the secret key of their address. */
  readonly files = new Map<string, StoredUpload>();

  constructor(private readonly store: RecordStore) {}

  /** A new attempt record for an assessment, with the copies the server makes. */
  materialise(assessment: StoredRecord, fields: Record<string, unknown>): StoredRecord {
    return {
      moodleUserId: 0,
      answers: [],
      notes: null,
      submitted: false,
      isMarkingComplete: false,
      canRetry: false,
      uploadIds: [],
      ...fields,
      id: String(fields.id ?? newObjectId()),
      assessmentId: assessment.id,
      content: assessment.content,
      data: assessment.data,
      learnerInstructions: assessment.learnerInstructions,
      trainerInstructions: assessment.trainerInstructions,
      allowedAttempts: assessment.allowedAttempts,
    };
  }

  /** Writes a marked attempt's grade, as the server does when marking completes. */
  withGrade(attempt: StoredRecord): StoredRecord {
    if (attempt.isMarkingComplete !== true) return attempt;
    const assessment = this.store.get('assessments', String(attempt.assessmentId));
    return { ...attempt, ...gradeAttempt(attempt.content, attempt.answers, assessment?.passMark) };
  }

  private docsOf(ids: Iterable<unknown>): StoredRecord[] {
    const seen = new Set<string>();
    const docs: StoredRecord[] = [];
    for (const id of ids) {
      if (typeof id !== 'string' || seen.has(id)) continue;
      seen.add(id);
      const doc = this.store.get('uploads', id);
      if (doc) docs.push(doc);
    }
    return docs;
  }

  /**
   * A record with the files it names resolved into `uploadDocs`: an assessment's own; for an
   * attempt also every file of its answers (each answer gets its own), its paper documents and
   * the assessment's paper alternative.
   */
  private resolveUploads<T extends Record<string, unknown>>(record: T): T {
    const fileIds = (documents: unknown) => list<{ uploadId?: unknown }>(documents).map((doc) => doc.uploadId);
    const answers = list<Record<string, unknown>>(record.answers).map((answer) => {
      const ids = [...list(answer.uploadIds), ...list(answer.feedbackDocumentIds)];
      return ids.length === 0 ? answer : { ...answer, uploadDocs: this.docsOf(ids) };
    });
    const offline = Object.values(((record.data as Record<string, unknown> | undefined)?.offlineDocument as Record<string, unknown> | undefined) ?? {});
    const ids = [
      ...list(record.uploadIds),
      ...answers.flatMap((answer) => [...list(answer.uploadIds), ...list(answer.feedbackDocumentIds)]),
      ...fileIds(record.completedOfflineDocuments),
      ...fileIds(record.offlineFeedbackDocuments),
      ...offline.flatMap(fileIds),
    ];
    if (ids.length === 0) return record;
    return { ...record, ...(Array.isArray(record.answers) ? { answers } : {}), uploadDocs: this.docsOf(ids) };
  }

  private liveAssessment(id: string): StoredRecord {
    const held = this.store.get('assessments', id);
    if (!held || held.deleted) return refuse(404, `assessment ${id} not found`);
    return held;
  }

  assessment(id: string, expand: string | null): StoredRecord {
    const held = this.resolveUploads(this.liveAssessment(id));
    if (expand !== 'assessmentGroup' || typeof held.assessmentGroupId !== 'string') return held;
    const group = this.store.get('assessmentGroups', held.assessmentGroupId);
    if (!group) return held;
    const { name, code, unitName, unitCode } = group;
    return { ...held, assessmentGroup: { id: group.id, name, code, unitName, unitCode } };
  }

  group(id: string): StoredRecord {
    const held = this.store.get('assessmentGroups', id);
    if (!held || held.deleted) return refuse(404, `assessment group ${id} not found`);
    return held;
  }

  /** The advanced search over assessments: a filter tree, an order, and pages with a next offset. */
  search(body: Record<string, unknown> | undefined) {
    if (!body || body.collection !== 'assessments') return refuse(400, 'collection must be "assessments"');
    const limit = Math.min(Math.max(1, Math.trunc(numberOr(body.limit, 50))), 200);
    const offset = Math.max(0, Math.trunc(numberOr(body.offset, 0)));
    const order = typeof body.order === 'string' && body.order !== '' ? body.order : 'id';
    const desc = order.startsWith('-');
    const field = desc ? order.slice(1) : order;
    const found = this.store
      .all('assessments')
      .filter((record) => matches(record, body.root as Condition | undefined))
      .sort((a, b) => String(a[field] ?? '').localeCompare(String(b[field] ?? '')) * (desc ? -1 : 1));
    const items = found.slice(offset, offset + limit);
    const moreAvailable = offset + items.length < found.length;
    return { items, total: found.length, moreAvailable, ...(moreAvailable ? { nextOffset: offset + items.length } : {}) };
  }

  private readable(attempt: StoredRecord | undefined, id: string, user: SeedAccount): StoredRecord {
    if (!attempt) return refuse(404, `attempt ${id} not found`);
    if (isStudent(user) && ownerOf(attempt) !== user.id) refuse(403, `attempt ${id} belongs to another student`);
    return this.resolveUploads(attempt);
  }

  attempt(id: string, user: SeedAccount): StoredRecord {
    return this.readable(this.store.get('attempts', id), id, user);
  }

  /** A student finds only their own attempts; a trainer anybody's. */
  searchAttempts(query: URLSearchParams, user: SeedAccount): StoredRecord[] {
    const assessmentId = query.get('assessmentId');
    let userId = query.get('userId');
    if (isStudent(user)) {
      if (userId && userId !== user.id) refuse(403, "Students may not search another student's attempts");
      userId = user.id;
    }
    return this.store
      .all('attempts')
      .filter((a) => !a.deleted && (!assessmentId || a.assessmentId === assessmentId) && (!userId || ownerOf(a) === userId))
      .map((a) => this.resolveUploads(a));
  }

  /** Every attempt the service holds; like the service's own, it does not look at its query. */
  allAttempts(): StoredRecord[] {
    return this.store.all('attempts').filter((a) => !a.deleted);
  }

  create(body: unknown, user: SeedAccount): StoredRecord[] {
    if (!Array.isArray(body) || body.length === 0) return refuse(400, 'a list of attempts is required');
    return body.map((item: Record<string, unknown>) => {
      if (!item || typeof item !== 'object') return refuse(400, 'an attempt must be an object');
      const userId = typeof item.userId === 'string' ? item.userId.trim() : '';
      if (userId === '') refuse(400, 'userId is required');
      if (item.studentUserId !== undefined && item.studentUserId !== userId) refuse(400, 'studentUserId must equal userId');
      if (isStudent(user) && userId !== user.id) refuse(403, 'Students may only start their own attempts');
      const assessment = this.liveAssessment(String(item.assessmentId ?? ''));
      const now = this.store.now();
      const record = this.materialise(assessment, {
        answers: list(item.answers),
        submitted: item.submitted === true,
        ...(item.submitted === true ? { submittedAt: now } : {}),
        userId,
        studentUserId: userId,
        created: now,
        updated: new Date(now).toISOString(),
      });
      return this.store.write('attempts', this.withGrade(record));
    });
  }

  /**
   * Applies a PATCH. The owner must be named and match; a student changes only a draft of their
   * own and none of the trainer's fields. Completing the marking computes the grade.
   */
  patch(id: string, body: unknown, user: SeedAccount): StoredRecord {
    const held = this.store.get('attempts', id);
    if (!held || held.deleted) return refuse(404, `attempt ${id} not found`);
    if (!body || typeof body !== 'object' || Array.isArray(body)) return refuse(400, 'a JSON object is required');
    const updates = body as Record<string, unknown>;
    if (updates.id !== undefined && updates.id !== id) refuse(400, 'the body id differs from the attempt');
    if (typeof updates.studentUserId !== 'string' || updates.studentUserId === '') refuse(400, 'studentUserId is required');
    if (updates.studentUserId !== ownerOf(held)) refuse(403, 'studentUserId does not own this attempt');
    if (isStudent(user)) {
      if (ownerOf(held) !== user.id) refuse(403, `attempt ${id} belongs to another student`);
      if (held.submitted === true) refuse(403, 'A submitted attempt can no longer be changed');
      const trainerField = TRAINER_FIELDS.find((field) => field in updates);
      if (trainerField) refuse(403, `Students may not change ${trainerField}`);
    }
    // Every part of the change is checked before anything is written: it applies whole or not at all.
    if (updates.answers !== undefined) {
      if (!Array.isArray(updates.answers)) refuse(400, 'answers must be a list');
      (updates.answers as unknown[]).forEach((answer, index) => {
        if (!answer || typeof answer !== 'object' || Array.isArray(answer)) refuse(400, `answer ${index} must be an object`);
        if (typeof (answer as Record<string, unknown>).contentId !== 'string') refuse(400, `answer ${index} needs a contentId`);
      });
    }
    if (updates.submitted !== undefined && typeof updates.submitted !== 'boolean') refuse(400, 'submitted must be true or false');
    const changes = Object.fromEntries(Object.entries(updates).filter(([key]) => !READ_ONLY_FIELDS.includes(key)));
    // Files are stored by id; the documents the server resolves are never taken from a client.
    if (Array.isArray(changes.answers)) changes.answers = (changes.answers as Record<string, unknown>[]).map(({ uploadDocs: _docs, ...answer }) => answer);
    const next: StoredRecord = { ...held, ...changes, id, updated: new Date(this.store.now()).toISOString() };
    // A trainer's return or reversion to draft ends the marking and its grade.
    if (next.isMarkingComplete !== true) {
      delete next.finalGrade;
      delete next.maxMarks;
      delete next.passMark;
    }
    return this.store.write('attempts', this.withGrade(next));
  }

  /**
   * Writes one answer's notes as a trainer would between two of the student's saves; the answer
   * is made when the attempt has none for that element yet.
   */
  writeAnswerNotes(attemptId: string, contentId: string, notes: string | null): StoredRecord {
    const held = this.store.get('attempts', attemptId);
    if (!held) return refuse(404, `attempt ${attemptId} not found`);
    const answers = list<Record<string, unknown>>(held.answers);
    const index = answers.findIndex((answer) => answer.contentId === contentId);
    const next = index < 0 ? [...answers, { id: `answer_${contentId}_${this.store.now()}`, contentId, answer: null, notes }] : answers.map((answer, i) => (i === index ? { ...answer, notes } : answer));
    return this.store.write('attempts', { ...held, answers: next, updated: new Date(this.store.now()).toISOString() });
  }

  /** Stores an uploaded answer file; its address is on the API host, outside the content host. */
  upload(query: URLSearchParams, file: File | null, user: SeedAccount, origin: string, bytes: Buffer): StoredRecord {
    const fileName = query.get('fileName');
    const fileExt = query.get('fileExt');
    const mimeType = query.get('mimeType');
    if (!fileName || !fileExt || !mimeType) return refuse(400, 'fileName, fileExt and mimeType are required');
    if (!file) return refuse(400, 'the multipart part "file" is required');
    const id = newObjectId();
    const key = randomBytes(16).toString('hex');
    const now = this.store.now();
    const expires = now + 3600_000;
    const doc: StoredRecord = {
      id,
      fileSize: bytes.length,
      mimeType,
      origFileExt: fileExt,
      origFileName: fileName,
      presignedURL: `${origin}/files/${key}/${encodeURIComponent(fileName)}`,
      presignedURLExpiryDate: new Date(expires).toISOString(),
      // The service gives the expiry in seconds.
      presignedURLExpiryTS: Math.floor(expires / 1000),
      s3BucketName: 'demo-uploads',
      s3FileKey: `${user.id}/${id}.${fileExt}`,
      s3UploadStatus: 'Uploaded',
      userId: user.id,
      deleted: false,
      created: new Date(now).toISOString(),
    };
    this.files.set(key, { doc, bytes });
    return this.store.write('uploads', doc);
  }
}
