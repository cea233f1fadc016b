import { annotationsSelectors, applicationSelectors, useAppSelector } from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { usePinnedToolbars } from './usePinnedToolbars';
import { useReaderView } from '../readerView/ReaderViewProvider';
import type { ToolbarState } from './toolbarVisibility';

/** What both connected toolbars decide their showing on, from the store and the reader. */
export function useToolbarState(): ToolbarState {
  const { type } = useDocumentWithExtras();
  const pinned = usePinnedToolbars();
  const toolbarsOpen = useAppSelector((state) => applicationSelectors.getApplication(state).toolbarsOpen);
  const drawing = useAppSelector((state) => annotationsSelectors.getCurrentlyDrawing(state) !== undefined);
  const readerView = useReaderView().open;
  return { pinned, type, toolbarsOpen, readerView, drawing };
}
