/** A timeout that can be called off; the promise never settles once cancelled. */
export interface CancellableTimeout {
  promise: Promise<void>;
  cancel(): void;
}

/** Waits `ms` milliseconds, unless cancelled first. */
export function setTimeoutOnWorker(ms: number): CancellableTimeout {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const promise = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, ms);
  });
  return { promise, cancel: () => clearTimeout(timer) };
}

export interface TaskOptions<S> {
  /** The least time between two steps, so that the page stays responsive. */
  rateLimitMs: number;
  onProgress?(state: S): void;
  onFinish?(state: S): void;
  timeout?(ms: number): CancellableTimeout;
}

/**
 * Cooperative work in steps: `performWork` takes the state and answers the next one, or nothing
 * when the work is done. Pausing stops the task after the step under way (whose result is then
 * dropped); a finished task never runs again.
 */
export class Task<S> {
  private run = 0;
  private running = false;
  private finished = false;
  private timer: CancellableTimeout | undefined;

  constructor(
    private state: S,
    private readonly performWork: (state: S) => Promise<S | undefined> | S | undefined,
    private readonly options: TaskOptions<S>,
  ) {}

  get isRunning(): boolean {
    return this.running;
  }

  get isFinished(): boolean {
    return this.finished;
  }

  start(): void {
    if (this.running || this.finished) return;
    this.running = true;
    void this.loop(++this.run);
  }

  pause(): void {
    this.running = false;
    this.run++;
    this.timer?.cancel();
    this.timer = undefined;
  }

  private async loop(run: number): Promise<void> {
    const live = () => this.running && this.run === run;
    const timeout = this.options.timeout ?? setTimeoutOnWorker;
    while (live()) {
      let next: S | undefined;
      try {
        next = await this.performWork(this.state);
      } catch (error) {
        console.error('[reader] A background task failed:', error);
        next = undefined;
      }
      if (!live()) return;
      if (next === undefined) {
        this.running = false;
        this.finished = true;
        this.options.onFinish?.(this.state);
        return;
      }
      this.state = next;
      this.options.onProgress?.(next);
      this.timer = timeout(this.options.rateLimitMs);
      await this.timer.promise;
    }
  }
}
