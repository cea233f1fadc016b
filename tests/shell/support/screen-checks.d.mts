// Types of screen-checks.mjs, for the Chromium specs that run the same checks.

export interface ScreenArea {
  selector: string;
  axis?: 'both' | 'x';
  optional?: boolean;
}

export interface ScreenCheckOptions {
  areas?: ScreenArea[];
  scrollers?: string[];
  skipText?: string[];
  families?: string[];
}

export const BRAND_FAMILIES: string[];
export const AREAS: Record<'topBar' | 'bottomBar' | 'searchBar' | 'dialog' | 'popover' | 'sheet' | 'signIn' | 'cloudCards' | 'readerViewTools' | 'readAloudBar', ScreenArea>;
export const SCREEN_SCROLLERS: string[];
export const BOOK_TEXT: string[];
export function screenFindings(options: ScreenCheckOptions): string[];
