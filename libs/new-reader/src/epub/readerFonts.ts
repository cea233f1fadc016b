import openSansWoff2 from '@fontsource/open-sans/files/open-sans-latin-400-normal.woff2?url';
import openSansWoff from '@fontsource/open-sans/files/open-sans-latin-400-normal.woff?url';
import dyslexicWoff2 from '@fontsource/opendyslexic/files/opendyslexic-latin-400-normal.woff2?url';
import dyslexicWoff from '@fontsource/opendyslexic/files/opendyslexic-latin-400-normal.woff?url';
import quicksandWoff2 from '@fontsource/quicksand/files/quicksand-latin-400-normal.woff2?url';
import quicksandWoff from '@fontsource/quicksand/files/quicksand-latin-400-normal.woff?url';

/** The characters the carried font files cover. */
export const READER_FONT_RANGE =
  'U+0000-00FF, U+0131, U+0152-0153, U+02BB-02BC, U+02C6, U+02DA, U+02DC, U+2000-206F, U+2074, U+20AC, U+2122, U+2191, U+2193, U+2212, U+2215, U+FEFF, U+FFFD';

interface ReaderFace {
  family: string;
  files: { url: string; format: 'woff2' | 'woff' | 'truetype' | 'opentype' }[];
}

/**
 * The faces the EPUB settings offer, regular weight only. The TrueType and OpenType files are
 * the system's font packages, served by the app at these paths; Montserrat comes from the
 * app's own assets.
 */
export const READER_FACES: readonly ReaderFace[] = [
  {
    family: 'Montserrat',
    files: [
      { url: '/Montserrat/Montserrat-latin-VariableFont_wght.woff2', format: 'woff2' },
      { url: '/Montserrat/static/Montserrat-Regular.ttf', format: 'truetype' },
    ],
  },
  {
    family: 'Open Dyslexic',
    files: [
      { url: dyslexicWoff2, format: 'woff2' },
      { url: dyslexicWoff, format: 'woff' },
      { url: '/fonts/OpenDyslexic-Regular.otf', format: 'opentype' },
    ],
  },
  {
    family: 'OpenSans',
    files: [
      { url: openSansWoff2, format: 'woff2' },
      { url: openSansWoff, format: 'woff' },
      { url: '/fonts/OpenSans-Regular.ttf', format: 'truetype' },
    ],
  },
  {
    family: 'Quicksand',
    files: [
      { url: quicksandWoff2, format: 'woff2' },
      { url: quicksandWoff, format: 'woff' },
      { url: '/fonts/Quicksand-Regular.ttf', format: 'truetype' },
    ],
  },
];

/**
 * The font-face rules for a section's frame. Every URL is absolute: the renderer gives each
 * section a base address inside the book, against which a path of the app would not resolve.
 */
export function readerFontFaces(baseUrl: string): string {
  return READER_FACES.map(({ family, files }) => {
    const sources = [
      `local("${family}-Regular")`,
      ...files.map(({ url, format }) => `url("${new URL(url, baseUrl).href}") format("${format}")`),
    ];
    return `@font-face {
  font-family: "${family}";
  font-style: normal;
  font-weight: 400;
  font-display: swap;
  src: ${sources.join(', ')};
  unicode-range: ${READER_FONT_RANGE};
}`;
  }).join('\n');
}
