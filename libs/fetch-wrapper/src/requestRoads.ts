import type { FetchOptions } from './fetchOptions';

/** The file cache's road for book and media files. */
export interface FileRoad {
  shouldIntercept(url: string, method: string | undefined): boolean;
  handle(url: string, options: FetchOptions): Promise<Response>;
}

/** The offline cache's road for full loads. */
export type FullLoadRoad = (url: string, options: FetchOptions) => Promise<Response>;

let fileRoad: FileRoad | undefined;
let fullLoadRoad: FullLoadRoad | undefined;

/** Until a road is installed, its requests take the plain road. */
export function setFileRoad(next: FileRoad | null | undefined): void {
  fileRoad = next ?? undefined;
}
export function setFullLoadRoad(next: FullLoadRoad | null | undefined): void {
  fullLoadRoad = next ?? undefined;
}
export const getFileRoad = () => fileRoad;
export const getFullLoadRoad = () => fullLoadRoad;
