import { useEffect, useRef } from 'react';
import { useLocation, useNavigate, useNavigationType } from 'react-router';
import { useDocumentWithExtras } from './DocumentWithExtrasContext';
import { useReaderBindings } from './readerBindings';
import { addressPlace, ReaderPositionTracker, isReaderPositionWrite, READER_POSITION_FLAG } from './readerPosition';

export { isReaderPositionWrite };

function readP(search: string): string | undefined {
  return new URLSearchParams(search).get('p') ?? undefined;
}

/** Keeps the address's `p` on the place being read; one tracker per address path (per book). */
export function ReaderPositionInUrl() {
  const { location: readerPlace, type } = useDocumentWithExtras();
  const location = addressPlace(type, readerPlace);
  const { requestNavigation } = useReaderBindings();
  const address = useLocation();
  const navigate = useNavigate();
  const navigationType = useNavigationType();
  const trackerRef = useRef<ReaderPositionTracker | undefined>(undefined);
  const navigateRef = useRef({ navigate, address, requestNavigation });
  navigateRef.current = { navigate, address, requestNavigation };
  const placeRef = useRef(location);
  placeRef.current = location;

  useEffect(() => {
    const tracker = new ReaderPositionTracker(readP(navigateRef.current.address.search), placeRef.current, {
      writeAddress: (p, { dropNoteAndComment }) => {
        const { navigate: go, address: current } = navigateRef.current;
        const params = new URLSearchParams(current.search);
        params.set('p', p);
        if (dropNoteAndComment) {
          params.delete('note');
          params.delete('comment');
        }
        void go({ pathname: current.pathname, search: `?${params}`, hash: current.hash }, {
          replace: true,
          state: { [READER_POSITION_FLAG]: true },
        });
      },
      requestLocation: (p) => navigateRef.current.requestNavigation({ type: 'changeLocation', location: p }),
    });
    trackerRef.current = tracker;
    return () => tracker.dispose();
  }, [address.pathname]);

  useEffect(() => {
    trackerRef.current?.place(location);
  }, [location]);

  const firstSearch = useRef(true);
  useEffect(() => {
    if (firstSearch.current) {
      firstSearch.current = false;
      return;
    }
    // The mirror's own replace is already known to the tracker; Back or Forward onto such an
    // entry is a pop, not a replace, and is followed.
    if (isReaderPositionWrite(address.state) && navigationType === 'REPLACE') return;
    trackerRef.current?.addressChanged(readP(address.search));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the address is news; the tracker and the navigation type are read as they are then
  }, [address.search, address.key]);

  return null;
}

