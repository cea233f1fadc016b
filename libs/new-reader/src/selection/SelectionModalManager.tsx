import { ModalManager } from '../modals/ModalManager';
import { ConnectedAnnotationAddModal, ConnectedAnnotationUpdateModal } from '../sidebars/ConnectedAnnotationModals';
import { useTextSelection } from './TextSelectionContext';

/** The reader's dialogs, given the reader's current text selection. */
export function SelectionModalManager() {
  const { selectionState } = useTextSelection();
  return (
    <ModalManager selectionState={selectionState}>
      <ConnectedAnnotationAddModal />
      <ConnectedAnnotationUpdateModal />
    </ModalManager>
  );
}
