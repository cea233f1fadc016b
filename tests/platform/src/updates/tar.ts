import { gzipSync } from 'node:zlib';

/** One member of a test archive: a file with its bytes, a symbolic link or a folder. */
export type TarMember =
  | { name: string; kind: 'file'; data: Buffer; mode?: number }
  | { name: string; kind: 'symlink'; target: string }
  | { name: string; kind: 'dir' };

function header(name: string, size: number, type: string, mode: number, link = ''): Buffer {
  const block = Buffer.alloc(512);
  const put = (text: string, at: number, length: number) => block.write(text.slice(0, length), at, length, 'utf8');
  const octal = (value: number, length: number) => value.toString(8).padStart(length - 1, '0') + '\0';
  put(name, 0, 100);
  put(octal(mode, 8), 100, 8);
  put(octal(0, 8), 108, 8);
  put(octal(0, 8), 116, 8);
  put(octal(size, 12), 124, 12);
  put(octal(1_700_000_000, 12), 136, 12);
  block.fill(' ', 148, 156);
  put(type, 156, 1);
  put(link, 157, 100);
  put('ustar\0', 257, 6);
  put('00', 263, 2);
  let sum = 0;
  for (const byte of block) sum += byte;
  put(sum.toString(8).padStart(6, '0') + '\0 ', 148, 8);
  return block;
}

/**
 * A gzip-compressed tar archive written member by member, so that tests can make archives that
 * tar itself would not (names that leave the folder, several files, links).
 */
export function tarGz(members: TarMember[]): Buffer {
  const parts: Buffer[] = [];
  for (const member of members) {
    if (member.kind === 'file') {
      parts.push(header(member.name, member.data.length, '0', member.mode ?? 0o755));
      parts.push(member.data, Buffer.alloc((512 - (member.data.length % 512)) % 512));
    } else if (member.kind === 'symlink') {
      parts.push(header(member.name, 0, '2', 0o777, member.target));
    } else {
      parts.push(header(member.name.endsWith('/') ? member.name : `${member.name}/`, 0, '5', 0o755));
    }
  }
  parts.push(Buffer.alloc(1024));
  return gzipSync(Buffer.concat(parts));
}
