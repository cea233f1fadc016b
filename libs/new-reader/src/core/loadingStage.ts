export interface LoadingStage {
  text: string;
  /** The whole percentage to show, or none while the bar sweeps. */
  percent?: number;
}

/** The loading screen's stage from the download progress (0 to 100, or none before it starts). */
export function loadingStage(progress: number | null | undefined): LoadingStage {
  if (progress == null || !Number.isFinite(progress) || progress <= 0) return { text: 'Opening your book…' };
  if (progress >= 100) return { text: 'Getting the pages ready…' };
  return { text: 'Downloading…', percent: Math.round(progress) };
}
