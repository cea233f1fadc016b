import { FIXTURE_FILES } from '../fixtures/index.ts';
import type { StoredRecord } from './demo-school.ts';

/** The demo PDF's page that the "page-items" preset lays its items on (595 × 842 points). */
export const PAGE_ITEMS_PAGE = 2;

/** The page after it, with the preset's video clips and a PNG picture. */
export const PAGE_CLIPS_PAGE = 3;

/** The ids of the clips and the picture on that page. */
export const PAGE_CLIP_IDS = {
  landscape: '65a000000000000000000a11',
  // Stored in a wide frame, as a clip is placed before its size is known.
  portrait: '65a000000000000000000a12',
  png: '65a000000000000000000a13',
} as const;

/** The ids of the preset's items, by what each shows. */
export const PAGE_ITEM_IDS = {
  rectangle: '65a000000000000000000a01',
  circle: '65a000000000000000000a02',
  path: '65a000000000000000000a03',
  textBox: '65a000000000000000000a04',
  image: '65a000000000000000000a05',
  audioIcon: '65a000000000000000000a06',
  audioBar: '65a000000000000000000a07',
  note: '65a000000000000000000a08',
  noteIcon: '65a000000000000000000a09',
  publisher: '65a000000000000000000a0a',
  classmate: '65a000000000000000000a0b',
  teacherPen: '65a000000000000000000a0c',
  dot: '65a000000000000000000a0d',
} as const;

/**
 * A rich note as notes from the older editor look: styled text, a list, a link, an emoticon span
 * with its emoji as text, a script and a frame from a host that is not a video site (both of which
 * the viewer must drop).
 */
export const PAGE_ITEMS_NOTE_HTML =
  '<h3 class="qm-text-lg qm-font-bold">Roots and water</h3>' +
  '<p>Water rises <b>from the roots</b> <span class="fr-emoticon">🌱</span> to the <span style="color: rgb(0, 128, 0);">leaves</span>.</p>' +
  '<p><a href="https://example.org/roots">Read more about roots</a></p>' +
  '<ul><li>Roots take water in</li><li>Stems carry it up</li></ul>' +
  '<script>window.__noteScriptRan = true;</script>' +
  '<iframe src="https://tracker.example.net/frame"></iframe>';

/** A wavy pen line, as a pupil underlines a passage by hand; points are from the item's corner. */
function wave(x0: number, y0: number, length: number, rise: number): { x: number; y: number }[] {
  const points: { x: number; y: number }[] = [];
  for (let x = 0; x <= length; x += 6) points.push({ x: x0 + x, y: y0 + rise * Math.sin((x / length) * Math.PI * 3) });
  return points;
}

/**
 * Page items of every kind on page 2 of the demo PDF: the demo student's own drawings, text box,
 * picture, clips and notes, a published item of the teacher, a classmate's drawing shared with
 * Year 9 English and a teacher's drawing shared with the class. Rectangles are in points from the
 * page's top left corner.
 */
export function pageItems(options: {
  contentOrigin: string;
  studentId: string;
  teacherId: string;
  classmateId: string;
  bookId: string;
  cloudId: string;
  created: string;
}): StoredRecord[] {
  const { contentOrigin, studentId, teacherId, classmateId, bookId, cloudId, created } = options;
  const item = (id: string, type: string, author: string, data: Record<string, unknown>, extra: Record<string, unknown> = {}, pageNumber = PAGE_ITEMS_PAGE): StoredRecord => ({
    id,
    created,
    updated: created,
    deleted: false,
    type,
    author,
    book: bookId,
    bookType: 'PDF',
    color: '#000000',
    location: { pageNumber },
    selectedText: '',
    data,
    visibleInClouds: [],
    visibleToCloudAdmins: [],
    visibleToUsers: [],
    version: '3',
    tags: [],
    options: { type: null, status: null },
    ...extra,
  });
  const shared = { visibleInClouds: [cloudId] };
  const tone = `${contentOrigin}/media/${FIXTURE_FILES.toneWav}`;
  const clip = (id: string, file: string, rect: Record<string, number>) =>
    item(id, 'Media', studentId, { rect, url: `${contentOrigin}/media/${file}`, variant: 'Embedded', scaleWithPage: true }, {}, PAGE_CLIPS_PAGE);
  return [
    clip(PAGE_CLIP_IDS.landscape, FIXTURE_FILES.landscapeWebm, { x: 56, y: 300, width: 240, height: 135 }),
    clip(PAGE_CLIP_IDS.portrait, FIXTURE_FILES.portraitWebm, { x: 330, y: 300, width: 240, height: 135 }),
    item(
      PAGE_CLIP_IDS.png,
      'Image',
      studentId,
      { rect: { x: 56, y: 470, width: 240, height: 160 }, url: `${contentOrigin}/media/${FIXTURE_FILES.workstationPng}`, description: 'A clean workstation', scaleWithPage: true },
      {},
      PAGE_CLIPS_PAGE,
    ),
    item(PAGE_ITEM_IDS.rectangle, 'Rectangle', studentId, {
      rect: { x: 56, y: 186, width: 240, height: 30 },
      fill: '#facc1566',
      stroke: '#00000000',
      strokeWidth: 0,
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.circle, 'Circle', studentId, {
      rect: { x: 330, y: 176, width: 110, height: 60 },
      fill: '#00000000',
      stroke: '#dc2626',
      strokeWidth: 3,
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.path, 'Path', studentId, {
      rect: { x: 56, y: 226, width: 250, height: 24 },
      stroke: '#2563eb',
      strokeWidth: 3,
      scaleWithPage: true,
      paths: [{ points: wave(4, 12, 240, 8) }],
    }),
    item(PAGE_ITEM_IDS.dot, 'Path', studentId, {
      rect: { x: 318, y: 236, width: 6, height: 6 },
      stroke: '#2563eb',
      strokeWidth: 6,
      scaleWithPage: true,
      paths: [{ points: [{ x: 3, y: 3 }] }],
    }),
    item(PAGE_ITEM_IDS.textBox, 'OverlayText', studentId, {
      rect: { x: 330, y: 262, width: 210, height: 60 },
      fill: '#7c3aed',
      text: '<p>Photosynthesis needs <b>light</b>, water and air.</p>',
      lineHeight: 1.2,
      overflowWrap: 'break-word',
      wordBreak: 'normal',
      textAlign: 'left',
      fontFamily: 'Arial',
      fontSize: 16,
      fontWeight: 400,
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.image, 'Image', studentId, {
      rect: { x: 56, y: 270, width: 100, height: 130 },
      url: `${contentOrigin}/covers/${bookId}.svg`,
      description: 'The book cover',
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.audioIcon, 'Media', studentId, {
      rect: { x: 180, y: 280, width: 50, height: 50 },
      url: tone,
      variant: 'Icon',
      description: 'The tone',
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.audioBar, 'Media', studentId, {
      rect: { x: 56, y: 410, width: 300, height: 54 },
      url: tone,
      variant: 'Embedded',
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.note, 'HTML', studentId, {
      rect: { x: 56, y: 490, width: 300, height: 250 },
      html: PAGE_ITEMS_NOTE_HTML,
      variant: 'Embedded',
      scaleWithPage: true,
    }),
    item(PAGE_ITEM_IDS.noteIcon, 'HTML', studentId, {
      rect: { x: 240, y: 280, width: 50, height: 50 },
      html: '<p>Ask about roots in class.</p>',
      variant: 'Icon',
      scaleWithPage: true,
    }),
    item(
      PAGE_ITEM_IDS.publisher,
      'Rectangle',
      teacherId,
      { rect: { x: 380, y: 490, width: 160, height: 90 }, fill: '#bfdbfe', stroke: '#1d4ed8', strokeWidth: 2, scaleWithPage: true },
      { ...shared, options: { type: 'Publisher', status: 'Published' } },
    ),
    item(
      PAGE_ITEM_IDS.classmate,
      'Path',
      classmateId,
      {
        rect: { x: 380, y: 600, width: 160, height: 40 },
        stroke: '#16a34a',
        strokeWidth: 4,
        scaleWithPage: true,
        paths: [{ points: wave(4, 20, 150, 14) }],
      },
      shared,
    ),
    item(
      PAGE_ITEM_IDS.teacherPen,
      'Path',
      teacherId,
      {
        rect: { x: 380, y: 660, width: 160, height: 30 },
        stroke: '#ea580c',
        strokeWidth: 3,
        scaleWithPage: true,
        paths: [{ points: [{ x: 4, y: 25 }, { x: 80, y: 5 }, { x: 156, y: 25 }] }],
      },
      shared,
    ),
  ];
}
