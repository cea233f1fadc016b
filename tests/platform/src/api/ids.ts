import { randomBytes } from 'node:crypto';

/** A new record id in the platform's form: 24 hex digits. */
export const newObjectId = () => randomBytes(12).toString('hex');
