/** A concurrency limit: at most `max` jobs at a time, the rest started first in, first out. */
export interface FifoLimit {
  queue: Array<() => void>;
  inFlight: number;
  max: number;
}

/** Runs a job under the limit, waiting in the queue while all slots are taken. */
export async function runLimited<T>(limit: FifoLimit, job: () => Promise<T>): Promise<T> {
  if (limit.inFlight >= limit.max) {
    // The slot is handed over by the job that ends, so a newcomer can never jump the queue.
    await new Promise<void>((start) => limit.queue.push(start));
  } else {
    limit.inFlight += 1;
  }
  try {
    return await job();
  } finally {
    const next = limit.queue.shift();
    if (next) next();
    else limit.inFlight -= 1;
  }
}
