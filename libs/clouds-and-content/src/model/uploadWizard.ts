/*
 * The upload wizard's rules: the content types, what each step asks for, the messages of a step
 * that is not complete, what a change clears, and the requests an upload makes.
 */

export type ContentTypeKey = 'book' | 'document' | 'website' | 'audio' | 'video' | 'image';
export type CoverChoice = 'From the Book' | 'Use Image' | 'Create' | 'Upload';

interface ContentTypeRow {
  label: string;
  fileLabel?: string;
  urlLabel?: string;
  /** Accepted MIME types and the extension each is sent with. */
  types: Record<string, string>;
  covers: CoverChoice[];
  switches: ('printable' | 'comments')[];
}

const DOCX = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
const PPTX = 'application/vnd.openxmlformats-officedocument.presentationml.presentation';
const XLSX = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

export const CONTENT_TYPES: Record<ContentTypeKey, ContentTypeRow> = {
  book: {
    label: 'PDF / EPUB',
    fileLabel: 'Upload PDF / EPUB',
    urlLabel: 'Enter an external Website URL',
    types: { 'application/pdf': 'pdf', 'application/epub+zip': 'epub' },
    covers: ['From the Book', 'Create', 'Upload'],
    switches: ['printable'],
  },
  document: {
    label: 'Word / Excel / PowerPoint',
    fileLabel: 'Upload Document',
    types: { [DOCX]: 'docx', [PPTX]: 'pptx', [XLSX]: 'xlsx' },
    covers: ['Create', 'Upload'],
    switches: ['printable', 'comments'],
  },
  website: { label: 'Website', urlLabel: 'Enter Website URL', types: {}, covers: ['Create', 'Upload'], switches: ['comments'] },
  audio: {
    label: 'Audio File / Podcast / MP3',
    fileLabel: 'Upload Audio File',
    types: { 'audio/mpeg': 'mp3', 'audio/wav': 'wav', 'audio/x-m4a': 'm4a' },
    covers: ['Create', 'Upload'],
    switches: ['comments'],
  },
  video: { label: 'Video', fileLabel: 'Upload Video File', types: { 'video/mp4': 'mp4', 'video/webm': 'webm' }, covers: ['Create', 'Upload'], switches: ['comments'] },
  image: {
    label: 'Image',
    fileLabel: 'Upload Image File',
    types: { 'image/jpeg': 'jpg', 'image/png': 'png', 'image/gif': 'gif' },
    covers: ['Use Image', 'Create'],
    switches: ['comments'],
  },
};

export const CONTENT_TYPE_KEYS = Object.keys(CONTENT_TYPES) as ContentTypeKey[];

/**
 * Other names the system's MIME table gives the same files (this machine's shared-mime-info
 * types ".wav" as "audio/x-wav" and ".m4a" as "audio/mp4"); they are read as the table's own.
 */
const MIME_ALIASES: Record<string, string> = {
  'audio/x-wav': 'audio/wav',
  'audio/wave': 'audio/wav',
  'audio/vnd.wave': 'audio/wav',
  'audio/mp4': 'audio/x-m4a',
  'audio/m4a': 'audio/x-m4a',
  'audio/mp3': 'audio/mpeg',
  'image/jpg': 'image/jpeg',
};

export interface FileLike {
  name: string;
  type: string;
  size: number;
}

const extensionOf = (name: string) => (/\.([^./\\]+)$/.exec(name)?.[1] ?? '').toLowerCase();

/**
 * The table's MIME type and extension of a chosen file: by its type, an alias of it, or, when
 * the system gave no type, by its extension ("jpeg" counts as "jpg").
 */
export function fileContentType(key: ContentTypeKey, file: Pick<FileLike, 'name' | 'type'>): { mimeType: string; extension: string } | undefined {
  const types = CONTENT_TYPES[key].types;
  const mimeType = MIME_ALIASES[file.type.toLowerCase()] ?? file.type.toLowerCase();
  if (types[mimeType]) return { mimeType, extension: types[mimeType] };
  if (file.type !== '' && file.type !== 'application/octet-stream') return undefined;
  const extension = extensionOf(file.name).replace(/^jpeg$/, 'jpg');
  const found = Object.entries(types).find(([, ext]) => ext === extension);
  return found ? { mimeType: found[0], extension } : undefined;
}

export const acceptList = (key: ContentTypeKey) => {
  const types = CONTENT_TYPES[key].types;
  return [...Object.keys(types), ...Object.values(types).map((ext) => `.${ext}`), ...(types['image/jpeg'] ? ['.jpeg'] : [])].join(',');
};

export interface WizardValues {
  content: { type?: ContentTypeKey; file?: FileLike; url?: string };
  thumbnail?: string;
  title: string;
  description: string;
  printable?: boolean;
  comments?: boolean;
  clouds: string[];
  termsAndConditions: boolean;
}

export const emptyWizardValues = (startCloud?: string): WizardValues => ({
  content: {},
  thumbnail: undefined,
  title: '',
  description: '',
  printable: undefined,
  comments: undefined,
  clouds: startCloud ? [startCloud] : [],
  termsAndConditions: false,
});

export const STEPS = [
  { heading: 'Content Type', description: 'Select the type of content you want to upload' },
  { heading: 'Upload Content', description: 'Select the content you want to upload' },
  { heading: 'Select Thumbnail', description: 'Select the thumbnail for your content' },
  { heading: 'Content Details', description: 'Enter the details for your content' },
  { heading: 'Select Clouds', description: 'Select the clouds you want to upload your content to' },
  { heading: 'Terms and Conditions', description: 'Accept the terms and conditions' },
] as const;

export const stepDescription = (step: number, startCloud: string | undefined) =>
  step === 4 && !startCloud ? 'Optional: select clouds to share it with. With none, it’s only in your My Content.' : STEPS[step].description;

const isUrl = (text: string) => {
  try {
    const url = new URL(text);
    return url.protocol === 'http:' || url.protocol === 'https:';
  } catch {
    return false;
  }
};

/** The messages of a step's fields; an empty list lets the wizard move on. */
export function stepErrors(step: number, values: WizardValues): string[] {
  const { type, file, url } = values.content;
  const link = url?.trim() ? url.trim() : undefined;
  switch (step) {
    case 0:
      return type ? [] : ['Please select a content type'];
    case 1: {
      if (!type) return ['Please select a content type'];
      const row = CONTENT_TYPES[type];
      if (!row) return ['Invalid content type'];
      if (link && !isUrl(link)) return ['Invalid URL format'];
      if (type === 'website') return file || !link ? ['Website content should only have a URL'] : [];
      if (!!file === !!link) return ['Either a file OR a URL must be provided'];
      const extensions = Object.values(row.types);
      const typesMessage = `Content must be one of these types: ${extensions.join(', ')}`;
      if (file && !fileContentType(type, file)) return [typesMessage];
      if (link && !extensions.some((ext) => link.toLowerCase().endsWith(`.${ext}`))) return [typesMessage];
      if (file && file.size === 0) return ['The file is empty'];
      return [];
    }
    case 2:
      return values.thumbnail ? [] : ['A thumbnail is required'];
    case 3:
      return values.title.trim() ? [] : ['A title is required'];
    case 5:
      return values.termsAndConditions ? [] : ['You must agree to the terms and conditions'];
    default:
      return [];
  }
}

/** Whether "Next" may be pressed at all on a step (it still checks the step's fields). */
export function nextEnabled(step: number, values: WizardValues, startCloud: string | undefined): boolean {
  if (step === 1) return !!values.content.file || !!values.content.url?.trim();
  if (step === 3) return values.title.trim() !== '';
  if (step === 4) return !startCloud || values.clouds.length > 0;
  return true;
}

/** The step a field belongs to. */
export type WizardField = 'type' | 'content' | 'thumbnail' | 'details' | 'clouds' | 'termsAndConditions';
const FIELD_STEP: Record<WizardField, number> = { type: 0, content: 1, thumbnail: 2, details: 3, clouds: 4, termsAndConditions: 5 };

/** The title a chosen file or address suggests, or none. */
export function suggestedTitle(content: WizardValues['content']): string {
  if (content.file) return suggestedName(content.file.name);
  return content.url?.trim() ? suggestedName(content.url.trim()) : '';
}

/**
 * A change by the user's hand clears every field of the later steps back to where it starts:
 * the title to what the chosen file or address suggests, the clouds to the starting cloud.
 */
export function clearAfter(field: WizardField, values: WizardValues, startCloud: string | undefined): WizardValues {
  const step = FIELD_STEP[field];
  const empty = emptyWizardValues(startCloud);
  const content = step < 1 ? { type: values.content.type } : values.content;
  return {
    content,
    thumbnail: step < 2 ? empty.thumbnail : values.thumbnail,
    title: step < 3 ? suggestedTitle(content) : values.title,
    description: step < 3 ? empty.description : values.description,
    printable: step < 3 ? empty.printable : values.printable,
    comments: step < 3 ? empty.comments : values.comments,
    clouds: step < 4 ? empty.clouds : values.clouds,
    termsAndConditions: step < 5 ? false : values.termsAndConditions,
  };
}

/** The name a file or address suggests: its last part without the extension (a ".com" name stays whole), or a site's host. */
export function suggestedName(source: string): string {
  // A site's own address, without a path, is named by its host.
  try {
    const url = new URL(source);
    if (url.pathname === '/' || url.pathname === '') return url.hostname;
  } catch {
    // a file name, not an address
  }
  const last = source.replace(/[?#].*$/, '').replace(/\/+$/, '').split(/[/\\]/).pop() ?? '';
  let name = last;
  try {
    name = decodeURIComponent(last);
  } catch {
    // a name with a stray "%" stays as it is
  }
  if (/\.com$/i.test(name)) return name;
  return name.replace(/\.[^.]+$/, '');
}

/** Whether an address names a PDF (its path ends in ".pdf"), which decides how its cover is made. */
export const urlIsPdf = (url: string) => /\.pdf$/i.test(url.replace(/[?#].*$/, ''));

export const ALLOWED_COVER_EXTENSIONS = ['jpg', 'png', 'gif'];

/** The cover's bytes and type from its data URL, decoded here: a "data:" address never goes to the network road. */
export function coverFile(dataUrl: string): { mimeType: string; extension: string; bytes: Uint8Array } {
  const match = /^data:([a-z]+)\/([a-z0-9.+-]+);base64,([a-z0-9+/=\s]*)$/i.exec(dataUrl);
  if (!match) throw new Error('Invalid base64 string format');
  const extension = match[2].toLowerCase() === 'jpeg' ? 'jpg' : match[2].toLowerCase();
  if (!ALLOWED_COVER_EXTENSIONS.includes(extension)) {
    throw new Error(`File extension ${extension} is not allowed. Allowed extensions are: ${ALLOWED_COVER_EXTENSIONS.join(', ')}`);
  }
  const binary = atob(match[3].replace(/\s/g, ''));
  return { mimeType: `${match[1].toLowerCase()}/${match[2].toLowerCase()}`, extension, bytes: Uint8Array.from(binary, (c) => c.charCodeAt(0)) };
}

export interface CreateItemBody {
  cloudIds: string[];
  title: string;
  description: string;
  type: 'EBook' | 'Media';
  options: { printable: boolean; comments: boolean };
  bookbytesUploadId?: string;
  thumbnailUploadId?: string;
  downloadURI?: string;
}

/** The create request's body: a website or a document is "Media", everything else "EBook". */
export function createItemBody(values: WizardValues, uploads: { bookbytes?: string; thumbnail?: string }): CreateItemBody {
  const type = values.content.type;
  return {
    cloudIds: values.clouds,
    title: values.title.trim(),
    // The details step asks for a description, so it goes with the item.
    description: values.description.trim(),
    type: type === 'website' || type === 'document' ? 'Media' : 'EBook',
    options: { printable: values.printable ?? false, comments: values.comments ?? false },
    bookbytesUploadId: uploads.bookbytes,
    thumbnailUploadId: uploads.thumbnail,
    downloadURI: values.content.url?.trim() || undefined,
  };
}

/**
 * Breaks text into lines no wider than `width` by `measure`, at spaces; a word wider than a line
 * is broken by characters.
 */
export function wrapCoverText(text: string, width: number, measure: (text: string) => number): string[] {
  const lines: string[] = [];
  let line = '';
  const push = (word: string) => {
    const joined = line ? `${line} ${word}` : word;
    if (measure(joined) <= width) {
      line = joined;
      return;
    }
    if (line) lines.push(line);
    line = '';
    if (measure(word) <= width) {
      line = word;
      return;
    }
    let piece = '';
    for (const char of word) {
      if (piece && measure(piece + char) > width) {
        lines.push(piece);
        piece = '';
      }
      piece += char;
    }
    line = piece;
  };
  for (const word of text.split(/\s+/).filter(Boolean)) push(word);
  if (line) lines.push(line);
  return lines;
}
