// The hyphenation library's per-language entry points.
declare module 'hyphen/*' {
  export function hyphenateSync(text: string, options?: { hyphenChar?: string; minWordLength?: number; exceptions?: string[] }): string;
  export function hyphenate(text: string, options?: { hyphenChar?: string; minWordLength?: number; exceptions?: string[] }): Promise<string>;
}
