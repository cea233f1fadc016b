/** File types an upload may be, by the lower-cased text after the last dot. */
const FILE_TYPES: Record<string, string> = {
  mp4: 'video/mp4',
  webm: 'video/webm',
  mov: 'video/quicktime',
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  m4a: 'audio/mp4',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  png: 'image/png',
  gif: 'image/gif',
  webp: 'image/webp',
};

export const IMAGE_UPLOAD_LIMIT = 26_214_400;
export const CLIP_UPLOAD_LIMIT = 524_288_000;
/** The desktop shell hands an upload's whole body to the native side in memory, so it takes less. */
export const CLIP_UPLOAD_LIMIT_IN_APP = 157_286_400;

export const UNKNOWN_FILE = 'Choose an image (JPG, PNG, GIF, WebP), video (MP4, WebM, MOV) or audio (MP3, WAV, M4A) file.';
export const SIGN_IN_TO_UPLOAD = 'Please sign in again to upload.';
export const UPLOAD_CANCELLED = 'Upload cancelled';
export const UPLOADED_BUT_NOT_FOUND = 'It uploaded, but its link could not be found. Look for it in My content.';

export interface MediaFileType {
  mimeType: string;
  extension: string;
}

export function mediaFileType(file: { name: string }): MediaFileType | undefined {
  const dot = file.name.lastIndexOf('.');
  if (dot < 0) return undefined;
  const extension = file.name.slice(dot + 1).toLowerCase();
  const mimeType = FILE_TYPES[extension];
  return mimeType ? { mimeType, extension } : undefined;
}

/** Why the file cannot be uploaded, or nothing. `inApp`: inside the desktop shell. */
export function uploadProblem(file: { name: string; size: number }, inApp: boolean, brand: string): string | undefined {
  const type = mediaFileType(file);
  if (!type) return UNKNOWN_FILE;
  const image = type.mimeType.startsWith('image/');
  const limit = image ? IMAGE_UPLOAD_LIMIT : inApp ? CLIP_UPLOAD_LIMIT_IN_APP : CLIP_UPLOAD_LIMIT;
  if (file.size <= limit) return undefined;
  const megabytes = Math.floor(limit / 1_048_576);
  const hint = !image && inApp ? ` in the app (use ${brand} in a web browser for bigger files)` : '';
  return `This file is too big to upload: ${image ? 'images' : 'video and audio'} can be up to ${megabytes} MB${hint}.`;
}

export interface UploadCalls {
  token: string | undefined;
  inApp: boolean;
  brand: string;
  uploadFile(
    token: string,
    file: File,
    options: { mimeType: string; fileExtension: string; resourceType: 'Bookbytes'; fileName: string; signal: AbortSignal },
  ): Promise<string>;
  saveOwnContent(token: string, item: { title: string; cloudIds: string[]; type: 'EBook'; bookbytesUploadId: string }): Promise<string>;
  /** Loads the user's books again; the create call answers only the new item's id. */
  refreshBooks(): Promise<readonly { id: string; downloadURI?: string | null }[]>;
}

/**
 * Uploads a file to the user's own content (no clouds) and answers the new item, whose download
 * address becomes the resource's link. An upload cancelled after the file went up is not made an
 * item of the user's content.
 */
export async function uploadMedia<B extends { id: string; downloadURI?: string | null }>(
  calls: Omit<UploadCalls, 'refreshBooks'> & { refreshBooks(): Promise<readonly B[]> },
  file: File,
  title: string,
  signal: AbortSignal,
): Promise<B & { downloadURI: string }> {
  const problem = uploadProblem(file, calls.inApp, calls.brand);
  if (problem) throw new Error(problem);
  const type = mediaFileType(file)!;
  if (!calls.token) throw new Error(SIGN_IN_TO_UPLOAD);
  const uploadId = await calls.uploadFile(calls.token, file, {
    mimeType: type.mimeType,
    fileExtension: type.extension,
    resourceType: 'Bookbytes',
    fileName: file.name,
    signal,
  });
  if (signal.aborted) throw new Error(UPLOAD_CANCELLED);
  const id = await calls.saveOwnContent(calls.token, { title, cloudIds: [], type: 'EBook', bookbytesUploadId: uploadId });
  const item = (await calls.refreshBooks()).find((book) => book.id === id);
  if (!item?.downloadURI) throw new Error(UPLOADED_BUT_NOT_FOUND);
  return item as B & { downloadURI: string };
}
