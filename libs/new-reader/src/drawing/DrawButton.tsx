import { trackEvent } from '@quillmere/common';
import { annotationsActions, annotationsSelectors, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { Button, Tooltip, TooltipContent, TooltipTrigger } from '@quillmere/ui';
import { PenLine } from 'lucide-react';
import { useDrawingSession } from './session';

/**
 * The top toolbar's "Draw": starts drawing mode on the page shown, or ends it while on. The bar
 * decides whether it is offered (`drawOffered`); it goes inside the bar's tooltip provider.
 */
export function DrawButton({ page }: { page: number }) {
  const dispatch = useAppDispatch();
  const session = useDrawingSession();
  const drawing = useAppSelector(annotationsSelectors.getCurrentlyDrawing) !== undefined;
  const { title, bookId } = useAppSelector(readerSelectors.getReaderData);
  const tooltip = drawing ? 'Stop drawing' : 'Draw';

  const toggle = () => {
    if (drawing) {
      session.done();
      return;
    }
    trackEvent('Webapp/TopToolbarEnhancedAnnotationsClicked', { title, bookId });
    dispatch(annotationsActions.updateCurrentlyDrawing(Number.isFinite(page) && page >= 1 ? page : 1));
  };

  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button type="button" variant="ghost" size="icon" aria-label="Draw" aria-pressed={drawing} data-tour="reader.draw" data-keeps-drawing="" className="aria-pressed:qm-bg-sky-100 aria-pressed:qm-text-sky-900" onClick={toggle}>
          <PenLine className="qm-h-5 qm-w-5" aria-hidden />
        </Button>
      </TooltipTrigger>
      <TooltipContent>{tooltip}</TooltipContent>
    </Tooltip>
  );
}
