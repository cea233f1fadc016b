export type LogLevel = 'NONE' | 'ERROR' | 'WARN' | 'INFO' | 'DEBUG';

type ConsoleFn = 'log' | 'warn' | 'dir' | 'error' | 'debug';

export interface LoggerConfig {
  level: LogLevel;
  timestamps: boolean;
  showTrace: boolean;
  /** Kept for callers that set it; the console lines are not coloured. */
  colors: boolean;
  timestampFormatter: (date: Date) => string;
}

/** Which console functions print at each level. */
const PRINTED_AT: Readonly<Record<LogLevel, readonly ConsoleFn[]>> = {
  NONE: [],
  ERROR: ['error'],
  WARN: ['error', 'warn'],
  INFO: ['warn', 'error', 'dir', 'log'],
  DEBUG: ['warn', 'error', 'dir', 'log', 'debug'],
};

/** Hours, minutes and seconds joined by ':', then '.' and the milliseconds, none zero-padded. */
export function defaultTimestampFormatter(date: Date): string {
  return `${date.getHours()}:${date.getMinutes()}:${date.getSeconds()}.${date.getMilliseconds()}`;
}

const DEFAULT_CONFIG: LoggerConfig = {
  level: 'INFO',
  timestamps: false,
  showTrace: false,
  colors: false,
  timestampFormatter: defaultTimestampFormatter,
};

export interface QmLogger {
  log(...values: unknown[]): void;
  warn(...values: unknown[]): void;
  dir(...values: unknown[]): void;
  error(...values: unknown[]): void;
  debug(...values: unknown[]): void;
  updateConfig(changes: Partial<LoggerConfig>): void;
  /** The current configuration, for callers that need to restore it. */
  getConfig(): Readonly<LoggerConfig>;
}

function createLogger(): QmLogger {
  let config: LoggerConfig = { ...DEFAULT_CONFIG };

  const print = (fn: ConsoleFn, values: unknown[]): void => {
    if (!PRINTED_AT[config.level].includes(fn)) return;
    const prefix = config.timestamps ? [`%c ${config.timestampFormatter(new Date())}`, 'font-weight: bold;'] : [];
    // The console is looked up at each call so that a replaced console (tests, dev tools) is honoured.
    const target = console[fn] as (...args: unknown[]) => void;
    if (config.showTrace) {
      target(...prefix, ...values, 'STACK TRACE: ');
      console.trace();
    } else {
      target(...prefix, ...values);
    }
  };

  return {
    log: (...values) => print('log', values),
    warn: (...values) => print('warn', values),
    dir: (...values) => print('dir', values),
    error: (...values) => print('error', values),
    debug: (...values) => print('debug', values),
    updateConfig: (changes) => {
      config = { ...config, ...changes };
    },
    getConfig: () => config,
  };
}

/** The web client's levelled console logger; its configuration is shared by the whole page. */
export const qmLogger: QmLogger = createLogger();

export type AreaLogger = Pick<QmLogger, 'log' | 'warn' | 'dir' | 'error' | 'debug'>;

/**
 * A logger whose lines begin with the area in brackets, such as
 * "[fetch-wrapper]", so that console output can be filtered by area.
 */
export function areaLogger(area: string): AreaLogger {
  const tag = `[${area}]`;
  return {
    log: (...values) => qmLogger.log(tag, ...values),
    warn: (...values) => qmLogger.warn(tag, ...values),
    dir: (...values) => qmLogger.dir(tag, ...values),
    error: (...values) => qmLogger.error(tag, ...values),
    debug: (...values) => qmLogger.debug(tag, ...values),
  };
}
