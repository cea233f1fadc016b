// Draws the brand images of the static files: the icons (a white "Q" ring on the brand blue),
// the tile image, the pinned-tab outline and the home page's cloud band. Plain Node, no image
// library: each image is computed per pixel with a little anti-aliasing and written as PNG (and
// the icon file as an ICO of uncompressed 16, 32 and 48 pixel images).
//
//   node apps/reader-wrapper/tools/make-brand-images.mjs
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const assets = fileURLToPath(new URL('../../../assets', import.meta.url));
const BRAND = [0x00, 0x56, 0xa4];
const TILE = [0x2b, 0x57, 0x97];

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function png(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // RGBA
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Coverage of a shape given by its signed distance (negative inside), over about one pixel.
const cover = (distance, pixel) => Math.min(1, Math.max(0, 0.5 - distance / pixel));

// The logo in unit coordinates (0..1): a rounded square, and on it a ring with a short tail.
function logo(x, y, pixel, background) {
  const half = 0.5, radius = 0.18;
  const qx = Math.max(Math.abs(x - half) - (half - radius), 0);
  const qy = Math.max(Math.abs(y - half) - (half - radius), 0);
  const square = Math.hypot(qx, qy) - radius;
  const ring = Math.abs(Math.hypot(x - 0.5, y - 0.47) - 0.24) - 0.065;
  // The tail: a thick segment from inside the ring out to the lower right.
  const [ax, ay, bx, by] = [0.58, 0.58, 0.76, 0.78];
  const t = Math.max(0, Math.min(1, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)));
  const tail = Math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) - 0.06;
  const mark = cover(Math.min(ring, tail), pixel);
  const alpha = cover(square, pixel);
  const [r, g, b] = background.map((c) => Math.round(c + (255 - c) * mark));
  return [r, g, b, Math.round(alpha * 255)];
}

function render(width, height, shade) {
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      rgba.set(shade(x + 0.5, y + 0.5), (y * width + x) * 4);
    }
  }
  return rgba;
}

const icon = (size, background = BRAND) =>
  render(size, size, (x, y) => logo(x / size, y / size, 1 / size, background));

// An ICO whose entries are 32-bit BMPs (bottom-up BGRA with an all-clear AND mask).
function ico(sizes) {
  const images = sizes.map((size) => {
    const pixels = icon(size);
    const header = Buffer.alloc(40);
    header.writeUInt32LE(40, 0);
    header.writeInt32LE(size, 4);
    header.writeInt32LE(size * 2, 8); // colour image and mask
    header.writeUInt16LE(1, 12);
    header.writeUInt16LE(32, 14);
    const bgra = Buffer.alloc(size * size * 4);
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        const from = (y * size + x) * 4;
        const to = ((size - 1 - y) * size + x) * 4;
        bgra[to] = pixels[from + 2];
        bgra[to + 1] = pixels[from + 1];
        bgra[to + 2] = pixels[from];
        bgra[to + 3] = pixels[from + 3];
      }
    }
    const maskRow = Math.ceil(size / 32) * 4;
    return Buffer.concat([header, bgra, Buffer.alloc(maskRow * size)]);
  });
  const directory = Buffer.alloc(6 + 16 * sizes.length);
  directory.writeUInt16LE(1, 2);
  directory.writeUInt16LE(sizes.length, 4);
  let offset = directory.length;
  sizes.forEach((size, i) => {
    const entry = 6 + 16 * i;
    directory[entry] = size;
    directory[entry + 1] = size;
    directory.writeUInt16LE(1, entry + 4);
    directory.writeUInt16LE(32, entry + 6);
    directory.writeUInt32LE(images[i].length, entry + 8);
    directory.writeUInt32LE(offset, entry + 12);
    offset += images[i].length;
  });
  return Buffer.concat([directory, ...images]);
}

// Soft white clouds along the bottom of a wide, transparent band.
function clouds(width, height) {
  const puffs = [];
  let seed = 7;
  const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  for (let x = -80; x < width + 80; x += 60 + random() * 90) {
    puffs.push([x, height - 20 - random() * 140, 50 + random() * 90]);
  }
  return render(width, height, (x, y) => {
    let alpha = 0;
    for (const [cx, cy, r] of puffs) {
      if (Math.abs(x - cx) > r + 1) continue;
      alpha = Math.max(alpha, cover(Math.hypot(x - cx, (y - cy) * 1.4) - r, 1.5));
    }
    if (y > height - 24) alpha = 1;
    return [255, 255, 255, Math.round(alpha * 235)];
  });
}

const write = (name, data) => writeFileSync(`${assets}/${name}`, data);
for (const [name, size] of [
  ['favicon-16x16.png', 16],
  ['favicon-32x32.png', 32],
  ['apple-touch-icon.png', 180],
  ['android-chrome-192x192.png', 192],
  ['android-chrome-512x512.png', 512],
]) {
  write(name, png(size, size, icon(size)));
}
write('mstile-150x150.png', png(270, 270, icon(270, TILE)));
write('favicon.ico', ico([16, 32, 48]));
write('images/clouds-background.png', png(2560, 385, clouds(2560, 385)));
