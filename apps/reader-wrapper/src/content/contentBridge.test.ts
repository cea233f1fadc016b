import { describe, expect, it } from 'vitest';
import { contentAppAddress, decodeIncoming, isFromContentApp } from './contentBridge';

const encode = (value: unknown) => {
  const bytes = new TextEncoder().encode(typeof value === 'string' ? value : JSON.stringify(value));
  return btoa(String.fromCharCode(...bytes));
};

describe('what the content app sends', () => {
  it.each([
    ['READY', encode({ type: 'READY' }), { type: 'READY', payload: undefined }],
    ['HOME with a payload', encode({ type: 'HOME', payload: { why: 'done' } }), { type: 'HOME', payload: { why: 'done' } }],
    ['a known type the page ignores', encode({ type: 'UPDATE_BOOK', payload: 1 }), { type: 'UPDATE_BOOK', payload: 1 }],
    ['a payload in UTF-8', encode({ type: 'SEND_INFO', payload: 'Zoë’s café' }), { type: 'SEND_INFO', payload: 'Zoë’s café' }],
    ['an unknown type', encode({ type: 'FORMAT_DISK' }), undefined],
    ['a type that is no string', encode({ type: 7 }), undefined],
    ['JSON that is no object', encode('"READY"'), undefined],
    ['text that is no Base64', 'not base64!', undefined],
    ['Base64 of no JSON', btoa('{type: READY'), undefined],
    ['Base64 of bytes that are no UTF-8', btoa('\xff\xfe{}'), undefined],
    ['an object instead of text', { type: 'HOME' }, undefined],
    ['nothing', undefined, undefined],
  ])('%s', (_case, data, message) => {
    expect(decodeIncoming(data)).toEqual(message);
  });
});

describe('which window may speak for the content app', () => {
  const frameWindow = {} as Window;
  const other = {} as Window;
  it.each([
    ['the frame from its origin', frameWindow, 'http://localhost:4300', true],
    ['another window with the right origin', other, 'http://localhost:4300', false],
    ['the frame after it navigated elsewhere', frameWindow, 'https://elsewhere.test', false],
    ['a message without a source', null, 'http://localhost:4300', false],
  ])('%s', (_case, source, origin, taken) => {
    expect(isFromContentApp({ source: source as MessageEventSource | null, origin }, frameWindow, 'http://localhost:4300')).toBe(taken);
  });
  it('nothing is taken before the frame exists', () => {
    expect(isFromContentApp({ source: frameWindow, origin: 'http://localhost:4300' }, null, 'http://localhost:4300')).toBe(false);
  });
});

describe("the frame's address", () => {
  it.each([
    ['http://localhost:4300', 'http://localhost:4300', 'http://localhost:4300/?version=web&platform=android'],
    ['https://content.example.test/', 'https://content.example.test', 'https://content.example.test/?version=web&platform=android'],
    ['content.example.test', 'https://content.example.test', 'https://content.example.test/?version=web&platform=android'],
  ])('%s', (configured, origin, src) => {
    expect(contentAppAddress(configured)).toEqual({ origin, src });
  });
});
