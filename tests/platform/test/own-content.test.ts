import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startPlatform, type Platform } from '../src/platform.ts';
import { DEMO_CLOUD_IDS, DEMO_LIBRARIAN_ID } from '../src/seed/demo-school.ts';
import { api, signIn, student, teacher } from './helpers.ts';

let platform: Platform;
let studentToken: string;
let teacherToken: string;

before(async () => {
  platform = await startPlatform();
  studentToken = (await signIn(platform, student(platform))).access_token;
  teacherToken = (await signIn(platform, teacher(platform))).access_token;
});
after(() => platform.stop());
beforeEach(() => platform.reset());

async function upload(token: string, bytes: Buffer, query: Record<string, string>, fileName = 'file.pdf') {
  const form = new FormData();
  form.append('file', new Blob([new Uint8Array(bytes)]), fileName);
  const res = await fetch(`${platform.urls.api}/api/qm/v14/upload/book?${new URLSearchParams(query)}`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}` },
    body: form,
  });
  return { status: res.status, json: (await res.json()) as any };
}

const PDF = Buffer.from('%PDF-1.4\n% a tiny stand-in\n');
const PNG = Buffer.from('89504e470d0a1a0a', 'hex');
const bookbytes = { mimeType: 'application/pdf', fileExtension: 'pdf', qmsResourceType: 'Bookbytes' };
const thumbnail = { mimeType: 'image/png', fileExtension: 'png', qmsResourceType: 'Thumbnail' };

const books = async (token: string) =>
  ((await api(platform, token, 'POST', '/api/qm/v14/get/all', { bookOpts: { get: true } })).json.result.books as { id: string }[]).map((b) => b.id);
const cloudBooks = (cloudId: string) => platform.store().get('clouds', cloudId)!.books as string[];

async function createItem(token: string, body: Record<string, unknown>) {
  return api(platform, token, 'POST', '/api/qm/v14/update/book/wc', { title: 'Field notes', type: 'EBook', options: { printable: true }, ...body });
}

describe('uploads of own content', () => {
  it('keeps the bytes and serves them back from the content host under the item it makes', async () => {
    const content = await upload(teacherToken, PDF, bookbytes);
    const cover = await upload(teacherToken, PNG, thumbnail, 'thumbnail.png');
    assert.equal(content.status, 200);
    assert.match(content.json.result.userUploadId, /^[0-9a-f]{24}$/);
    const made = await createItem(teacherToken, {
      cloudIds: [DEMO_CLOUD_IDS.science],
      bookbytesUploadId: content.json.result.userUploadId,
      thumbnailUploadId: cover.json.result.userUploadId,
      description: 'From the trip',
    });
    assert.equal(made.status, 200);
    const book = platform.store().get('books', made.json.result.id)!;
    assert.equal(book.owner, platform.store().accounts[1].id);
    assert.deepEqual(book.options, { printable: true, disableComments: true });
    assert.equal(book.description, 'From the trip');
    const served = await fetch(String(book.downloadURI));
    assert.equal(served.headers.get('content-type'), 'application/pdf');
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), PDF);
    assert.deepEqual(Buffer.from(await (await fetch(String(book.imageThumbnailURI))).arrayBuffer()), PNG);
    // The cloud's members see it in their full load; its owner sees it too.
    assert.ok(cloudBooks(DEMO_CLOUD_IDS.science).includes(book.id));
    assert.ok((await books(studentToken)).includes(book.id));
    assert.ok((await books(teacherToken)).includes(book.id));
  });

  it('refuses what cannot make an item', async () => {
    const cases: [string, () => Promise<{ status: number; json: any }>, number][] = [
      ['an empty file', () => upload(teacherToken, Buffer.alloc(0), bookbytes), 400],
      ['no resource type', () => upload(teacherToken, PDF, { mimeType: 'application/pdf', fileExtension: 'pdf' }), 400],
      ['no token', () => upload('', PDF, bookbytes), 401],
      ['a JSON body for the upload', () => api(platform, teacherToken, 'POST', '/api/qm/v14/upload/book?mimeType=a&fileExtension=b&qmsResourceType=Bookbytes', {}), 400],
      ['an item without a title', () => createItem(teacherToken, { title: ' ', downloadURI: 'https://example.test/' }), 400],
      ['an item with neither a file nor an address', () => createItem(teacherToken, { cloudIds: [] }), 400],
      ['an item from another user’s upload', async () => {
        const theirs = await upload(teacherToken, PDF, bookbytes);
        return createItem(studentToken, { bookbytesUploadId: theirs.json.result.userUploadId });
      }, 400],
      ['an item in a cloud where only admins add', () => createItem(studentToken, { cloudIds: [DEMO_CLOUD_IDS.science], downloadURI: 'https://example.test/' }), 403],
    ];
    for (const [name, call, status] of cases) {
      const res = await call();
      assert.equal(res.status, status, name);
      assert.equal(typeof res.json.error, 'string', name);
    }
  });

  it('serves an uploaded clip under its own extension with byte ranges, and refuses one over the cap with 413', async () => {
    const clip = Buffer.from('1a45dfa3' + '00'.repeat(60), 'hex');
    const sent = await upload(studentToken, clip, { mimeType: 'video/webm', fileExtension: 'webm', qmsResourceType: 'Bookbytes' }, 'clip.webm');
    const made = await createItem(studentToken, { title: 'Clip', cloudIds: [], bookbytesUploadId: sent.json.result.userUploadId });
    const uri = String(platform.store().get('books', made.json.result.id)!.downloadURI);
    assert.match(uri, /^http:\/\/localhost:\d+\/uploads\/[0-9a-f]{24}\.webm$/);
    const part = await fetch(uri, { headers: { range: 'bytes=0-3' } });
    assert.equal(part.status, 206);
    assert.equal(part.headers.get('content-range'), `bytes 0-3/${clip.length}`);
    assert.deepEqual(Buffer.from(await part.arrayBuffer()), clip.subarray(0, 4));

    platform.setSwitches({ uploadLimitBytes: clip.length - 1 });
    const before = platform.store().uploads.size;
    const refused = await upload(studentToken, clip, { mimeType: 'video/webm', fileExtension: 'webm', qmsResourceType: 'Bookbytes' }, 'clip.webm');
    assert.equal(refused.status, 413);
    assert.equal(platform.store().uploads.size, before);
  });

  it('a website item keeps its address and lives in My Content alone without clouds', async () => {
    const made = await createItem(studentToken, { title: 'Museum', type: 'Media', cloudIds: [], downloadURI: 'https://museum.example.test/' });
    assert.equal(made.status, 200);
    assert.equal(platform.store().get('books', made.json.result.id)!.downloadURI, 'https://museum.example.test/');
    assert.ok((await books(studentToken)).includes(made.json.result.id));
    assert.ok(!(await books(teacherToken)).includes(made.json.result.id));
  });
});

describe('changes to own content', () => {
  async function madeInScience() {
    const made = await createItem(teacherToken, { cloudIds: [DEMO_CLOUD_IDS.science], downloadURI: 'https://example.test/notes.pdf' });
    return made.json.result.id as string;
  }
  const update = (token: string, id: string, body: Record<string, unknown>) =>
    api(platform, token, 'PUT', `/api/qm/v14/update/book/wc?bookId=${encodeURIComponent(id)}`, { id, ...body });

  it('"replace" changes the record and makes the named clouds the ones that hold it', async () => {
    const id = await madeInScience();
    const res = await update(teacherToken, id, { title: 'Better notes', cloudIds: [DEMO_CLOUD_IDS.english], cloudAction: 'replace' });
    assert.equal(res.status, 200);
    assert.equal(platform.store().get('books', id)!.title, 'Better notes');
    assert.ok(!cloudBooks(DEMO_CLOUD_IDS.science).includes(id));
    assert.ok(cloudBooks(DEMO_CLOUD_IDS.english).includes(id));
  });

  it('"delete" takes it out of the named cloud only', async () => {
    const id = await madeInScience();
    await update(teacherToken, id, { cloudIds: [DEMO_CLOUD_IDS.science, DEMO_CLOUD_IDS.english], cloudAction: 'replace' });
    assert.equal((await update(teacherToken, id, { cloudIds: [DEMO_CLOUD_IDS.science], cloudAction: 'delete' })).status, 200);
    assert.ok(!cloudBooks(DEMO_CLOUD_IDS.science).includes(id));
    assert.ok(cloudBooks(DEMO_CLOUD_IDS.english).includes(id));
  });

  it('only the owner may change or delete an item, and the deleted flag reaches deltas', async () => {
    const id = await madeInScience();
    assert.equal((await update(studentToken, id, { title: 'Mine now', cloudIds: [], cloudAction: 'replace' })).status, 403);
    assert.equal((await api(platform, studentToken, 'PUT', `/api/qm/v14/update/book/deleted?bookId=${id}&deleted=true`)).status, 403);
    assert.equal((await update(teacherToken, id, { cloudAction: 'move' })).status, 400);
    assert.equal((await api(platform, teacherToken, 'PUT', `/api/qm/v14/update/book/deleted?bookId=${id}&deleted=yes`)).status, 400);

    const mark = (await api(platform, studentToken, 'GET', '/api/v14/delta/books?millisec=0')).json.result.serverMillisec;
    assert.equal((await api(platform, teacherToken, 'PUT', `/api/qm/v14/update/book/deleted?bookId=${id}&deleted=true`)).status, 200);
    const delta = (await api(platform, studentToken, 'GET', `/api/v14/delta/books?millisec=${mark}`)).json.result.book as { id: string; deleted: boolean }[];
    assert.deepEqual(delta.map((b) => [b.id, b.deleted]), [[id, true]]);
    assert.ok(!(await books(studentToken)).includes(id));
  });
});

describe("the school's clouds", () => {
  it('a holder of the scope to fill them loads them with rights to their content, and puts items into them and moves them between them', async () => {
    const librarian = platform.seed.accounts.find((a) => a.id === DEMO_LIBRARIAN_ID)!;
    const token = (await signIn(platform, librarian)).access_token;
    const load = (await api(platform, token, 'POST', '/api/qm/v14/get/all', { cloudOpts: { get: true }, schoolCloudOpts: { get: true } })).json.result;
    // In no class, but offered the school's three.
    assert.deepEqual(load.clouds, []);
    assert.deepEqual(load.schoolClouds.map((c: { id: string }) => c.id).sort(), Object.values(DEMO_CLOUD_IDS).sort());
    assert.deepEqual(load.cloudPermissions[DEMO_CLOUD_IDS.science], { cloudId: DEMO_CLOUD_IDS.science, canEdit: false, canAddContent: true, canRemoveContent: true, canDelete: false });

    const made = await createItem(token, { cloudIds: [DEMO_CLOUD_IDS.readingClub], downloadURI: 'https://example.test/atlas.pdf' });
    assert.equal(made.status, 200);
    const id = made.json.result.id as string;
    assert.ok(cloudBooks(DEMO_CLOUD_IDS.readingClub).includes(id));
    assert.ok((await books(studentToken)).includes(id), 'the members see it');
    const moved = await api(platform, token, 'PUT', `/api/qm/v14/update/book/wc?bookId=${id}`, { id, cloudIds: [DEMO_CLOUD_IDS.science], cloudAction: 'replace' });
    assert.equal(moved.status, 200);
    assert.ok(!cloudBooks(DEMO_CLOUD_IDS.readingClub).includes(id));
    assert.ok(cloudBooks(DEMO_CLOUD_IDS.science).includes(id));

    // Without the scope, a cloud of the school one is not in is still out of reach.
    const drafts = (await api(platform, teacherToken, 'POST', '/api/v14/add/cloud', { name: 'Tara’s drafts', members: [], admins: [] })).json.result.id;
    assert.equal((await createItem(token, { cloudIds: [drafts], downloadURI: 'https://example.test/' })).status, 200);
    assert.equal((await createItem(studentToken, { cloudIds: [drafts], downloadURI: 'https://example.test/' })).status, 404);
  });
});
