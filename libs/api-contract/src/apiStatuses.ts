/** Statuses that mean something of their own to the client. */

/** The login is not usable. */
export const STATUS_UNAUTHORIZED = 401;
/** A change conflicts with a newer revision on the server. */
export const STATUS_CONFLICT = 409;
/** The backend as a whole cannot serve at the moment; a retry later may succeed. */
export const TRANSIENT_STATUSES: readonly number[] = [408, 429, 502, 503, 504];

export const isTransientStatus = (status: number) => TRANSIENT_STATUSES.includes(status);
