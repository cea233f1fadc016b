const GROUPS = [4, 2, 2, 2, 6];

/** A random RFC 4122 version-4 identifier, for job and toast ids. */
export function uuidV4(): string {
  const random = globalThis.crypto;
  if (!random || typeof random.getRandomValues !== 'function') throw new Error('Crypto api not available');
  const bytes = random.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0'));
  let offset = 0;
  return GROUPS.map((size) => hex.slice(offset, (offset += size)).join('')).join('-');
}
