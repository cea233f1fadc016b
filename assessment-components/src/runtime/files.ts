/** The text after a file name's last ".", or the whole name without one. */
export function fileExt(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? fileName : fileName.slice(dot + 1);
}
