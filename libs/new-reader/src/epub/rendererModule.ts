// The renderer's untyped frame view is declared beside this file; the packages that compile the
// reader's sources (the frame, the browser tests' pages) would not otherwise include it.
// eslint-disable-next-line @typescript-eslint/triple-slash-reference
/// <reference path="./epubjsModules.d.ts" />
import ePub, { EpubCFI } from 'epubjs';
import IframeView from 'epubjs/src/managers/views/iframe';

// The renderer and its frame view come from the same build of the package, so that the classes
// the reader subclasses and the ones the renderer checks against are one and the same.
export const renderer = { ePub, EpubCFI, IframeView };
