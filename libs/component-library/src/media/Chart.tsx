import { lazy, Suspense } from 'react';
import type { ChartProps } from './chartLook';

export { CHART_COLORS, resolveChartColor, type ChartDataSet, type ChartProps } from './chartLook';

// The charting library is large and few screens show a chart, so it loads with the first one.
const ChartCanvas = lazy(() => import('./ChartCanvas'));

/** A chart in the client's look; its box stays empty for the moment the library takes to load. */
export function Chart(props: ChartProps) {
  return (
    <Suspense fallback={<div className="qm-h-full qm-w-full" />}>
      <ChartCanvas {...props} />
    </Suspense>
  );
}
