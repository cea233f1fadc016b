import { buildEpub, DEMO_EPUB_SECTIONS } from '@quillmere/test-platform/fixtures/epub';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { epubCover } from './covers';

const PICTURE = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3, 4]);
const asBuffer = (bytes: Uint8Array) => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
const book = (cover?: Parameters<typeof buildEpub>[0]['cover']) =>
  buildEpub({ identifier: 'urn:uuid:cover-test', title: 'Cover test', sections: DEMO_EPUB_SECTIONS.slice(0, 1), cover }).then(asBuffer);

describe("the cover an EPUB's package document names", () => {
  it.each([
    ['marked with the EPUB 3 "cover-image" property', { href: 'images/front.png', mediaType: 'image/png', marked: 'cover-image' as const }],
    ['named by an EPUB 2 <meta name="cover">', { href: 'images/front.png', mediaType: 'image/png', marked: 'meta' as const }],
    // Outside the package folder, with an escaped space in its address.
    ['in a folder beside the package folder', { href: '../Art/front%20page.jpg', mediaType: 'image/jpeg', marked: 'cover-image' as const }],
  ])('is read when %s', async (_, cover) => {
    const url = await epubCover(await book({ ...cover, bytes: PICTURE }));
    expect(url).toBe(`data:${cover.mediaType};base64,${btoa(String.fromCharCode(...PICTURE))}`);
  });

  it.each([
    ['no cover', undefined, 'Failed to generate thumbnail'],
    ['a picture nothing marks as the cover', { href: 'images/front.png', mediaType: 'image/png', marked: 'none' as const, bytes: PICTURE }, 'Failed to generate thumbnail'],
  ])('fails for a book with %s', async (_, cover, message) => {
    await expect(epubCover(await book(cover))).rejects.toThrow(message);
  });

  it('fails for an archive without a container document', async () => {
    const zip = new JSZip();
    zip.file('mimetype', 'application/epub+zip');
    await expect(epubCover(await zip.generateAsync({ type: 'arraybuffer' }))).rejects.toThrow('Failed to process document');
  });

  it('fails when the marked picture is missing from the archive', async () => {
    const zip = await JSZip.loadAsync(await book({ href: 'images/front.png', mediaType: 'image/png', marked: 'cover-image', bytes: PICTURE }));
    zip.remove('OEBPS/images/front.png');
    await expect(epubCover(await zip.generateAsync({ type: 'arraybuffer' }))).rejects.toThrow('Failed to generate thumbnail');
  });
});
