import { ConnectedEPUBSettings } from '../settings/EPUBSettings';
import { useReaderView } from '../readerView/ReaderViewProvider';
import { ConnectedBottomToolbar } from './BottomToolbar';
import { ToolbarContainer } from './ToolbarContainer';
import { bottomToolbarShown } from './toolbarVisibility';
import { useToolbarState } from './useToolbarState';

/** The reader's bottom toolbar on the application store, shown and hidden by the toolbar rules. */
export function ConnectedBottom() {
  const shown = bottomToolbarShown(useToolbarState());
  const readerViewOpen = useReaderView().open;
  return (
    <ToolbarContainer isOpen={shown} edge="bottom" className="bottom-toolbar">
      <ConnectedBottomToolbar epubSettings={<ConnectedEPUBSettings />} readerViewOpen={readerViewOpen} />
    </ToolbarContainer>
  );
}
