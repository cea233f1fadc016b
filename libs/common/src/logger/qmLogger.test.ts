import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { areaLogger, defaultTimestampFormatter, qmLogger, type LogLevel } from './qmLogger';

const FNS = ['log', 'warn', 'dir', 'error', 'debug'] as const;

describe('qmLogger', () => {
  const initial = qmLogger.getConfig();
  let spies: Record<(typeof FNS)[number] | 'trace', ReturnType<typeof vi.spyOn>>;

  beforeEach(() => {
    spies = Object.fromEntries(
      [...FNS, 'trace' as const].map((fn) => [fn, vi.spyOn(console, fn).mockImplementation(() => {})]),
    ) as typeof spies;
  });
  afterEach(() => {
    qmLogger.updateConfig(initial);
    vi.restoreAllMocks();
  });

  it('prints at INFO by default, without debug', () => {
    for (const fn of FNS) qmLogger[fn]('x');
    expect(spies.debug).not.toHaveBeenCalled();
    for (const fn of ['log', 'warn', 'dir', 'error'] as const) expect(spies[fn]).toHaveBeenCalledWith('x');
  });

  it.each<[LogLevel, string[]]>([
    ['NONE', []],
    ['ERROR', ['error']],
    ['WARN', ['warn', 'error']],
    ['INFO', ['log', 'warn', 'dir', 'error']],
    ['DEBUG', ['log', 'warn', 'dir', 'error', 'debug']],
  ])('at %s prints exactly %j', (level, printed) => {
    qmLogger.updateConfig({ level });
    for (const fn of FNS) qmLogger[fn]('x');
    for (const fn of FNS) expect(spies[fn].mock.calls.length, fn).toBe(printed.includes(fn) ? 1 : 0);
  });

  it('prefixes a bold time and appends a stack trace when asked', () => {
    qmLogger.updateConfig({ timestamps: true, showTrace: true, timestampFormatter: () => 'T' });
    qmLogger.warn('a', 2);
    expect(spies.warn).toHaveBeenCalledWith('%c T', 'font-weight: bold;', 'a', 2, 'STACK TRACE: ');
    expect(spies.trace).toHaveBeenCalledOnce();
  });

  it('keeps earlier settings when a later update names other fields', () => {
    qmLogger.updateConfig({ level: 'ERROR' });
    qmLogger.updateConfig({ timestamps: false });
    expect(qmLogger.getConfig().level).toBe('ERROR');
  });

  it('writes the time without zero padding', () => {
    expect(defaultTimestampFormatter(new Date(2024, 0, 1, 9, 5, 3, 7))).toBe('9:5:3.7');
  });

  it('puts the area in brackets before the values', () => {
    areaLogger('fetch-wrapper').error('Failed', 1);
    expect(spies.error).toHaveBeenCalledWith('[fetch-wrapper]', 'Failed', 1);
  });
});
