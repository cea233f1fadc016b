import type { DeepLinkLogger } from '../logger';

/** A logger that keeps each line as "level message details", details other than text as JSON. */
export function recordingLogger() {
  const lines: string[] = [];
  const record =
    (level: string) =>
    (message: string, ...details: unknown[]) =>
      lines.push([level, message, ...details.map((d) => (typeof d === 'string' ? d : JSON.stringify(d)))].join(' '));
  const logger: DeepLinkLogger = { info: record('info'), warn: record('warn'), error: record('error') };
  return { logger, lines };
}
