const SAFE_IDENTIFIER = /^[A-Za-z0-9_]+$/;

/**
 * An SQL identifier made from request data, quoted; none when the name holds
 * anything but letters, digits and "_". Values always travel as bound
 * parameters; names cannot, so they are held to this rule instead.
 */
export function quoteSqlIdentifier(name: string): string | undefined {
  return SAFE_IDENTIFIER.test(name) ? `"${name}"` : undefined;
}
