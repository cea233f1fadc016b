import { ObjectId } from 'bson';

/**
 * A new BSON ObjectId as 24 lower-case hex characters. Annotation and comment
 * ids are made by the client, so a record can be saved, edited and commented
 * on before the server has seen it.
 */
export function newObjectId(): string {
  return new ObjectId().toHexString();
}

export function isObjectId(value: unknown): value is string {
  return typeof value === 'string' && /^[0-9a-f]{24}$/.test(value);
}
