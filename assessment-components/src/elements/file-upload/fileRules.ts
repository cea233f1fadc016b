/** The file types an upload question takes unless it names its own. */
export const DEFAULT_ALLOWED_TYPES = [
  { value: 'image/*', label: 'All Image Files' },
  { value: 'audio/*', label: 'All Audio Files' },
  { value: 'video/*', label: 'All Video Files' },
  { value: 'application/pdf', label: 'PDF' },
  { value: 'application/msword', label: 'Microsoft Word (.doc)' },
  { value: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', label: 'Microsoft Word (.docx)' },
  { value: 'application/zip', label: 'ZIP Files (.zip)' },
  { value: 'application/x-rar-compressed', label: 'RAR Archive (.rar)' },
  { value: 'application/x-7z-compressed', label: '7-Zip Archive (.7z)' },
  { value: 'application/gzip', label: 'GZIP Archive (.gz)' },
  { value: 'application/x-tar', label: 'TAR Archive (.tar)' },
  { value: 'application/vnd.ms-excel', label: 'Microsoft Excel (.xls)' },
  { value: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', label: 'Microsoft Excel (.xlsx)' },
  { value: 'application/vnd.ms-powerpoint', label: 'Microsoft PowerPoint (.ppt)' },
  { value: 'application/vnd.openxmlformats-officedocument.presentationml.presentation', label: 'Microsoft PowerPoint (.pptx)' },
] as const;

/** 256 MiB. */
export const DEFAULT_MAX_SIZE = 268_435_456;

/** The allowed types' values; the list may hold records or bare values, and an empty list is the default one. */
export function allowedTypeValues(allowedTypes: unknown): string[] {
  const values = (Array.isArray(allowedTypes) ? allowedTypes : [])
    .map((entry) => (typeof entry === 'string' ? entry : typeof entry === 'object' && entry !== null ? (entry as { value?: unknown }).value : undefined))
    .filter((value): value is string => typeof value === 'string' && value !== '');
  return values.length > 0 ? values : DEFAULT_ALLOWED_TYPES.map((entry) => entry.value);
}

/** "image/*" takes any type under "image/"; any other entry must match exactly. */
export function isTypeAllowed(mimeType: string, allowed: readonly string[]): boolean {
  return allowed.some((entry) => (entry.endsWith('/*') ? mimeType.startsWith(entry.slice(0, -1)) : entry === mimeType));
}

/** A size limit in MiB with two decimals, as the refusal states it. */
export const formatMegabytes = (bytes: number) => (bytes / 1024 / 1024).toFixed(2);

/** Why a chosen file is refused, or nothing when it may be uploaded. */
export function fileRefusal(file: Pick<File, 'name' | 'size' | 'type'>, settings: { maxSize?: unknown; allowedTypes?: unknown }): string | undefined {
  const maxSize = typeof settings.maxSize === 'number' && settings.maxSize > 0 ? settings.maxSize : DEFAULT_MAX_SIZE;
  if (file.size > maxSize) return `File ${file.name} is too large. Maximum size is ${formatMegabytes(maxSize)} MB`;
  if (!isTypeAllowed(file.type, allowedTypeValues(settings.allowedTypes))) {
    return `${file.type || 'This file type'} is not an approved file type for this field. Please choose a supported format.`;
  }
  return undefined;
}

/** The accept list of a file chooser for the allowed types. */
export const acceptAttribute = (allowedTypes: unknown) => allowedTypeValues(allowedTypes).join(',');
