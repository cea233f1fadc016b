// The client's chart colours and the props of a chart, without the charting library itself.
import type { ChartType } from 'chart.js';

export const CHART_COLORS = {
  primary: '#2c7be5',
  secondary: '#1e3a5c',
  success: '#00d97e',
  info: '#39afd1',
  warning: '#f6c343',
  danger: '#e63757',
  light: '#edf2f9',
  dark: '#12263f',
  white: '#ffffff',
} as const;

export type ChartColor = keyof typeof CHART_COLORS | (string & {});

export interface ChartDataSet {
  data: (number | { x: number; y: number; r?: number })[];
  label?: string;
  color?: ChartColor;
  shaded?: boolean;
}

export interface ChartProps {
  type?: ChartType;
  labels?: string[];
  dataSets: ChartDataSet[];
  drawBackground?: boolean;
  drawPoints?: boolean;
  drawBorder?: boolean;
}

export function resolveChartColor(color: ChartColor | undefined): string {
  if (!color) return CHART_COLORS.primary;
  return (CHART_COLORS as Record<string, string>)[color] ?? color;
}
