// The chart drawn with the charting library; loaded only when a chart is first shown.
import {
  ArcElement,
  BarController,
  BarElement,
  BubbleController,
  CategoryScale,
  Chart as ChartJS,
  DoughnutController,
  Filler,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PieController,
  PointElement,
  PolarAreaController,
  RadarController,
  RadialLinearScale,
  ScatterController,
  Tooltip,
} from 'chart.js';
import { Chart as ReactChart } from 'react-chartjs-2';
import { resolveChartColor, type ChartProps } from './chartLook';

// Every chart type the component takes needs its controller registered here: the chart
// components of react-chartjs-2 that would register them are left out of a built bundle.
ChartJS.register(
  ...[BarController, BubbleController, DoughnutController, LineController, PieController, PolarAreaController, RadarController, ScatterController],
  ...[ArcElement, BarElement, LineElement, PointElement],
  ...[CategoryScale, LinearScale, RadialLinearScale],
  ...[Filler, Legend, Tooltip],
);

// The client's chart look, set once for every chart.
ChartJS.defaults.responsive = true;
ChartJS.defaults.maintainAspectRatio = false;
ChartJS.defaults.font.family = 'Lato';
ChartJS.defaults.font.size = 13;
ChartJS.defaults.color = '#95AAC9';
ChartJS.defaults.plugins.legend.display = false;
ChartJS.defaults.plugins.legend.position = 'bottom';
ChartJS.defaults.plugins.legend.labels.usePointStyle = true;
ChartJS.defaults.plugins.legend.labels.padding = 16;
ChartJS.defaults.elements.point.radius = 0;

export default function ChartCanvas({ type = 'bar', labels, dataSets, drawBackground = true, drawPoints = false, drawBorder = true }: ChartProps) {
  const data = {
    labels,
    datasets: dataSets.map((set) => {
      const color = resolveChartColor(set.color);
      return {
        label: set.label,
        data: set.data,
        backgroundColor: drawBackground ? (set.shaded ? `${color}33` : color) : 'transparent',
        borderColor: drawBorder ? color : 'transparent',
        fill: set.shaded,
        pointRadius: drawPoints ? 3 : 0,
      };
    }),
  };
  return <ReactChart type={type} data={data as never} />;
}
