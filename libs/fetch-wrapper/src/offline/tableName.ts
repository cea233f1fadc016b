/** The user id made safe as a table suffix: other characters become "_", runs of "_" one, none at the ends. */
export function userTableSuffix(userId: string): string {
  if (userId === '') throw new Error('Table suffix cannot be empty');
  let suffix = userId.replace(/[^A-Za-z0-9_]/g, '_').replace(/_+/g, '_').replace(/^_+|_+$/g, '');
  if (suffix === '') throw new Error(`Table suffix "${userId}" resulted in empty string after normalization`);
  if (/^[0-9]/.test(suffix)) suffix = `u_${suffix}`;
  return suffix;
}

/** A collection's table for a user: the collection name alone without a user, else name, "_" and the suffix. */
export function collectionTableName(collection: string, userId: string | undefined): string {
  return userId === undefined ? collection : `${collection}_${userTableSuffix(userId)}`;
}
