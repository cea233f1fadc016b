import type { TOCItem } from '@quillmere/data';
import {
  applicationActions,
  applicationSelectors,
  authSelectors,
  readerActions,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { TOCSidebar } from './TOCSidebar';

/** The table-of-contents sidebar on the application store, for a signed-in user. */
export function ConnectedTOCSidebar() {
  const dispatch = useAppDispatch();
  const { extras } = useDocumentWithExtras();
  const open = useAppSelector((state) => applicationSelectors.getApplication(state).tocSidebarOpen);
  const lockScroll = useAppSelector((state) => readerSelectors.getReaderData(state).lockScroll);
  const signedIn = useAppSelector((state) => Boolean(authSelectors.getUser(state).id));

  if (!signedIn) return null;

  const close = () => dispatch(applicationActions.updateApplication({ tocSidebarOpen: false }));
  const select = (item: TOCItem) => {
    // A fresh request object each time, so the same entry pressed twice is carried out twice.
    if (!lockScroll) dispatch(readerActions.updateDocumentControl({ type: 'gotoToc', item }));
    close();
  };

  return <TOCSidebar open={open} onClose={close} outline={extras.outline} onSelect={select} />;
}
