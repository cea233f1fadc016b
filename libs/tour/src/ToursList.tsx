import { Button, Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@quillmere/ui';
import { allTourPieces, allTours } from './registry';
import { LIST_START_MS, useTourInternals } from './tourContext';
import { TOUR_AREA_TITLES, type TourArea } from './types';

interface Row {
  id: string;
  title: string;
  description?: string;
  seen?: boolean;
}

function ListRow({ row, onStart }: { row: Row; onStart: (id: string) => void }) {
  return (
    <li className="qm-tour-list-row">
      <div>
        <div className="qm-tour-list-title">
          {row.title}
          {row.seen && <span className="qm-tour-seen">Seen</span>}
        </div>
        {row.description && <div className="qm-tour-list-description">{row.description}</div>}
      </div>
      <Button size="sm" variant="outline" aria-label={`Start: ${row.title}`} onClick={() => onStart(row.id)}>
        Start
      </Button>
    </li>
  );
}

/** Every tour and piece that can run now, pieces under their area's title. */
export function ToursList() {
  const tour = useTourInternals();
  if (!tour.listOpen) return null;
  const tours: Row[] = allTours()
    .filter((entry) => tour.canRun(entry.id))
    .map((entry) => ({ id: entry.id, title: entry.title, description: entry.description }));
  const areas = new Map<TourArea, Row[]>();
  for (const piece of allTourPieces()) {
    if (piece.unlisted || !tour.canRun(piece.id)) continue;
    const rows = areas.get(piece.area) ?? areas.set(piece.area, []).get(piece.area)!;
    rows.push({ id: piece.id, title: piece.title, seen: tour.hasSeen(piece.id) });
  }
  const start = (id: string) => {
    tour.setListOpen(false);
    setTimeout(() => tour.start(id), LIST_START_MS);
  };
  const empty = !tours.length && !areas.size;
  return (
    <Dialog open onOpenChange={tour.setListOpen}>
      <DialogContent className="qm-tour-list" data-tour-ui="list">
        <DialogHeader>
          <DialogTitle>Tours</DialogTitle>
          <DialogDescription>Quick, step-by-step guides to help you find your way around the app.</DialogDescription>
        </DialogHeader>
        {empty ? (
          <p className="qm-tour-list-empty">There&apos;s nothing to show here yet. Open your clouds or a book, then look again.</p>
        ) : (
          <div className="qm-tour-list-scroll">
            {!!tours.length && (
              <ul className="qm-tour-list-group">
                {tours.map((row) => (
                  <ListRow key={row.id} row={row} onStart={start} />
                ))}
              </ul>
            )}
            {[...areas].map(([area, rows]) => (
              <section key={area} aria-label={TOUR_AREA_TITLES[area]}>
                <h3 className="qm-tour-list-area">{TOUR_AREA_TITLES[area]}</h3>
                <ul className="qm-tour-list-group">
                  {rows.map((row) => (
                    <ListRow key={row.id} row={row} onStart={start} />
                  ))}
                </ul>
              </section>
            ))}
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
}
