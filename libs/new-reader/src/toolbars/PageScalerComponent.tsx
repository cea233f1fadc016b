import { ZoomIn, ZoomOut } from 'lucide-react';
import { Button, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@quillmere/ui';
import { ZOOM_PRESETS, zoomIn, zoomOut, zoomPercent } from './zoomSteps';

export type ZoomAction = 'out' | 'select' | 'in';

export interface PageScalerProps {
  zoom: number;
  /** The page labels are still loading, or the book has no pages. */
  loading: boolean;
  /** The zoom at which pages fill the viewer's width, measured when it is chosen. */
  fitWidthZoom(): number;
  onZoom(zoom: number, action: ZoomAction): void;
}

const FIT_WIDTH = 'fit';

/** The zoom control: out, a select of the zoom with "Fit Width" and the presets, and in. */
export function PageScalerComponent({ zoom, loading, fitWidthZoom, onZoom }: PageScalerProps) {
  if (loading) {
    return <span aria-hidden="true" data-testid="zoom-placeholder" className="qm-inline-block qm-h-8 qm-w-40 qm-animate-pulse qm-rounded qm-bg-muted" />;
  }
  const percent = `${zoomPercent(zoom)}%`;
  const preset = ZOOM_PRESETS.find((level) => level.zoom === zoom);
  return (
    <div className="qm-flex qm-items-center qm-gap-1" data-testid="zoom-control" data-tour="reader.zoom">
      <Button variant="ghost" size="icon" aria-label="Zoom Out" onClick={() => onZoom(zoomOut(zoom), 'out')}>
        <ZoomOut className="qm-h-5 qm-w-5" aria-hidden />
      </Button>
      <Select
        value={preset ? String(preset.zoom) : ''}
        onValueChange={(value) => onZoom(value === FIT_WIDTH ? fitWidthZoom() : Number(value), 'select')}
      >
        <SelectTrigger aria-label="Zoom" className="qm-h-8 qm-w-24">
          <SelectValue placeholder={percent}>{percent}</SelectValue>
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={FIT_WIDTH}>Fit Width</SelectItem>
          {ZOOM_PRESETS.map((level) => (
            <SelectItem key={level.percent} value={String(level.zoom)}>
              {level.percent}%
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <Button variant="ghost" size="icon" aria-label="Zoom In" onClick={() => onZoom(zoomIn(zoom), 'in')}>
        <ZoomIn className="qm-h-5 qm-w-5" aria-hidden />
      </Button>
    </div>
  );
}
