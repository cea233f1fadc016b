import { createLinkMatcherWithRegExp } from '@lexical/link';

/**
 * Web addresses typed into an answer: an "http://" or "https://" prefix (optionally with
 * "www."), or "www." alone; a host of up to 256 characters; a dot and a top-level part of up to
 * six characters; then any path, query or fragment. The host and path also take hyphens, which
 * most school and council addresses have.
 */
export const URL_PATTERN =
  /((https?:\/\/(www\.)?)|(www\.))[-a-zA-Z0-9@:%._+~#=]{1,256}\.[a-zA-Z0-9()]{1,6}\b([-a-zA-Z0-9()@:%_+.~#?&/=]*)/;

/**
 * The link an address gets: the address itself, with "https://" put before one that starts
 * with "www.", which would otherwise be followed as a path inside the program.
 */
export function urlForMatch(text: string): string {
  return /^https?:\/\//i.test(text) ? text : `https://${text}`;
}

export const urlMatcher = createLinkMatcherWithRegExp(URL_PATTERN, urlForMatch);
