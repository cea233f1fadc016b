// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { CloudSpeech } from './cloudSpeech';
import type { DeviceSpeech } from './deviceSpeech';
import { passageParts, speakPassage } from './passage';
import { nextSentence, previousSentenceStart, wholeSentence, wordIndexAt, wordMarks } from './segments';
import { readSynthesized, readVoices, statusTrouble, type SpeechMark } from './speechApi';
import { troubleOfError } from './useReadAloud';
import { allVoices, chosenVoice, cloudVoice, cloudVoicesFor, deviceVoice, deviceVoiceId, privateVoice, voicesFor, type PlatformVoice, type ReadAloudVoice } from './voices';

const device = (name: string, lang: string, extra: Partial<PlatformVoice> = {}): PlatformVoice => ({ voiceURI: '', name, lang, localService: true, default: false, ...extra });

describe('stretches and sentences', () => {
  const text = 'Mr. Smith went home. The dog barked loudly at night.  ';

  it.each<[string, number, string | undefined]>([
    ['from the start: a whole sentence, abbreviation kept', 0, 'Mr. Smith went home.'],
    ['from inside a word: from that word’s start', 23, 'The dog barked loudly at night.'],
    ['mid-sentence: the rest of it', 29, 'barked loudly at night.'],
    ['in the trailing white space: nothing left', 53, undefined],
  ])('nextSentence %s', (_name, from, expected) => {
    const found = nextSentence(text, from, 'en');
    expect(found && text.slice(found.start, found.end)).toBe(expected);
  });

  it('skips a stretch with no letter or digit', () => {
    const text = '— … ! Then words.';
    const found = nextSentence(text, 0, 'en');
    expect(found && text.slice(found.start, found.end)).toBe('Then words.');
  });

  it('wholeSentence gives the sentence round a stretch and the stretch’s offset in it', () => {
    const stretch = nextSentence(text, 29, 'en')!;
    const { sentence, offset } = wholeSentence(text, stretch, 'en');
    expect(text.slice(sentence.start, sentence.end)).toBe('The dog barked loudly at night.');
    expect(offset).toBe(8);
  });

  it.each<[string, number, number | undefined]>([
    ['3 characters into the second sentence: the first one', 24, 0],
    ['20 characters into the second sentence: its own start', 41, 21],
    ['inside the first sentence, not far in: none before it', 2, undefined],
  ])('previousSentenceStart %s', (_name, at, expected) => {
    expect(previousSentenceStart(text, at, 'en')).toBe(expected);
  });
});

describe('word marks', () => {
  const marks: SpeechMark[] = [
    { type: 'word', timeMs: 300, start: 4, end: 7 },
    { type: 'sentence', timeMs: 0, start: 0, end: 12 },
    { type: 'word', timeMs: 0, start: 0, end: 3 },
    { type: 'word', timeMs: 600, start: 8, end: 12 },
  ];
  it.each<[number, number]>([
    [-1, -1],
    [0, 0],
    [299, 0],
    [300, 1],
    [10_000, 2],
  ])('at %d ms the spoken word is index %d', (time, index) => {
    expect(wordIndexAt(wordMarks(marks), time)).toBe(index);
  });
});

describe('voices', () => {
  it('cloud voices: same base language, the region first, one per region and gender', () => {
    const voices = [
      { id: 'gb-f', name: 'A', lang: 'en-GB', gender: 'female' },
      { id: 'us-f1', name: 'B', lang: 'en-US', gender: 'female' },
      { id: 'us-f2', name: 'C', lang: 'en-US', gender: 'female' },
      { id: 'us-m', name: 'D', lang: 'en-US', gender: 'male' },
      { id: 'us-x1', name: 'E', lang: 'en-US' },
      { id: 'us-x2', name: 'F', lang: 'en-US' },
      { id: 'fr', name: 'G', lang: 'fr-FR', gender: 'female' },
    ];
    expect(cloudVoicesFor(voices, 'en-US').map((v) => v.id)).toEqual(['us-f1', 'us-m', 'us-x1', 'us-x2', 'gb-f']);
    expect(cloudVoicesFor(voices, 'de')).toEqual([]);
  });

  it('device voices by score: region, a fine voice, the default, network "Google " voices last; none for another language', () => {
    const list = [
      device('Google US English', 'en-US', { localService: false }),
      device('Plain GB', 'en-GB'),
      device('Default US', 'en-US', { default: true }),
      device('Natural US', 'en-US'),
      device('Enhanced GB', 'en-GB'),
      device('Thomas', 'fr-FR'),
    ];
    expect(voicesFor(list, 'en-US').map((v) => v.name)).toEqual(['Natural US', 'Default US', 'Enhanced GB', 'Plain GB', 'Google US English']);
    expect(voicesFor(list, 'de-DE')).toEqual([]);
  });

  it('device ids tell apart voices without a URI by name and language, and keep a URI as it is', () => {
    const flite = ['kal', 'slt', 'rms', 'awb'].map((name) => deviceVoiceId(device(name, 'en-US')));
    expect(new Set(flite).size).toBe(4);
    expect(deviceVoiceId(device('x', 'en', { voiceURI: 'urn:voice:x' }))).toBe('device:urn:voice:x');
  });

  it('the saved voice if offered (a bare URI is a device voice), else the first', () => {
    const voices = allVoices([{ id: 'c1', name: 'Cloud', lang: 'en-GB' }], [device('kal', 'en-US', { voiceURI: 'uri-kal' })], 'en-GB', () => true);
    expect(chosenVoice(voices, '')?.id).toBe('cloud:c1');
    expect(chosenVoice(voices, 'uri-kal')?.id).toBe('device:uri-kal');
    expect(chosenVoice(voices, 'device:gone')?.id).toBe('cloud:c1');
  });

  describe('the reader’s own text never goes to a network device voice', () => {
    const cloud: ReadAloudVoice = { kind: 'cloud', id: 'cloud:c', name: 'C', lang: 'en', cloudId: 'c' };
    const net: ReadAloudVoice = { kind: 'device', id: 'device:net', name: 'Net', lang: 'en', local: false, voice: device('Net', 'en') };
    const local: ReadAloudVoice = { kind: 'device', id: 'device:loc', name: 'Loc', lang: 'en', local: true, voice: device('Loc', 'en') };
    it.each<[string, ReadAloudVoice[], ReadAloudVoice, boolean, string | undefined]>([
      ['a local voice chosen stays', [cloud, net, local], local, false, 'device:loc'],
      ['a cloud voice chosen stays', [cloud, net, local], cloud, false, 'cloud:c'],
      ['a network voice chosen: the first local one', [cloud, net, local], net, false, 'device:loc'],
      ['no local voice: the first cloud voice', [cloud, net], net, false, 'cloud:c'],
      ['no local voice and the cloud failed: none', [cloud, net], net, true, undefined],
    ])('%s', (_name, voices, chosen, failed, expected) => {
      expect(privateVoice(voices, chosen, failed)?.id).toBe(expected);
    });
  });
});

describe('the speech service’s answers', () => {
  const response = (status: number, body = '') => new Response(status === 204 ? null : body, { status });
  it.each<[string, Response | undefined, string | undefined]>([
    ['no answer', undefined, 'offline'],
    ['good', response(200, '{}'), undefined],
    ['404', response(404), 'absent'],
    ['503', response(503), 'absent'],
    ['429 daily limit', response(429, '{"error":"daily-limit"}'), 'limit'],
    ['429 otherwise', response(429, 'slow down'), 'busy'],
    ['400', response(400), 'rejected'],
    ['500', response(500), 'failed'],
  ])('%s', async (_name, answer, trouble) => {
    expect(await statusTrouble(answer)).toBe(trouble);
  });

  it('voices that are not a list are none; a recording without audio or with marks outside the text fails', () => {
    expect(readVoices({ voices: [] })).toEqual([]);
    expect(readVoices([{ id: 'a', name: 'A', lang: 'en' }, { id: 1 }])).toEqual([{ id: 'a', name: 'A', lang: 'en' }]);
    expect(() => readSynthesized({ marks: [] }, 'Hi.')).toThrow(/without audio/);
    expect(() => readSynthesized({ audioUrl: 'u', marks: [{ type: 'word', timeMs: 0, start: 0, end: 9 }] }, 'Hi.')).toThrow(/outside/);
    expect(readSynthesized({ audioUrl: 'u', marks: [{ type: 'word', timeMs: 0, start: 0, end: 2 }] }, 'Hi.').marks).toHaveLength(1);
  });

  it('an engine’s error names its trouble; an unknown one is "failed"', () => {
    expect(troubleOfError('unavailable:limit')).toBe('limit');
    expect(troubleOfError('unavailable:')).toBe('failed');
  });
});

describe('passageParts', () => {
  const text = 'The first one. The second sentence here. Last.';
  it.each<[string, { start: number; end: number }, { sentence: string; from: number; to?: number; said: string }[]]>([
    ['a selection inside one sentence', { start: 19, end: 34 }, [{ sentence: 'The second sentence here.', from: 4, to: 19, said: 'second sentence' }]],
    [
      'a selection from mid-word across two sentences',
      { start: 6, end: 22 },
      [
        { sentence: 'The first one.', from: 4, said: 'rst one.' },
        { sentence: 'The second sentence here.', from: 0, to: 7, said: 'The sec' },
      ],
    ],
    ['white space and punctuation between sentences give nothing', { start: 39, end: 41 }, []],
  ])('%s', (_name, range, expected) => {
    expect(passageParts(text, range, 'en')).toEqual(expected);
  });
});

describe('speakPassage with a sentence in another language', () => {
  const text = 'Mr. Smith went home. Je prépare souvent les repas. The end came.';
  const amelia = cloudVoice({ id: 'c1', name: 'Amelia', lang: 'en-US' });
  const camille = cloudVoice({ id: 'fr1', name: 'Camille', lang: 'fr-FR' });
  const kal = deviceVoice({ voiceURI: '', name: 'kal', lang: 'en-US', localService: false, default: true }, false);
  const amelie = deviceVoice({ voiceURI: 'amelie', name: 'Amélie', lang: 'fr-FR', localService: true, default: false }, true);

  /** Engines that say at once what they are given, as "<voice>: <text>"; the cloud fails while `cloudFails`. */
  async function listen(voice: ReadAloudVoice, french: { cloud?: ReadAloudVoice; device?: ReadAloudVoice }, cloudFails = false) {
    const said: string[] = [];
    const ahead: string[] = [];
    const asked: string[] = [];
    const cloud = {
      unlock: () => {},
      prefetch: (sentence: string, voiceId: string) => void ahead.push(`${voiceId}: ${sentence}`),
      speak: (sentence, options) => {
        said.push(`${options.voiceId}: ${sentence}`);
        queueMicrotask(() => (cloudFails ? options.onError('unavailable:limit') : options.onEnd()));
      },
      cancel: () => {},
      audio: {} as HTMLAudioElement,
    } satisfies CloudSpeech;
    const device = {
      available: true,
      voices: () => [],
      onVoicesChanged: () => () => {},
      speak: (sentence, options) => {
        said.push(`${options.voice?.name}: ${sentence}`);
        queueMicrotask(options.onEnd);
      },
      cancel: () => {},
    } satisfies DeviceSpeech;
    await new Promise<void>((resolve, reject) =>
      speakPassage(text, {
        range: { start: 0, end: text.length },
        lang: 'en',
        rate: 1,
        voice,
        fallback: kal,
        voiceOf: async (lang, kind) => {
          asked.push(`${lang} ${kind}`);
          return kind === 'cloud' ? (french.cloud ?? french.device) : french.device;
        },
        cloud,
        device,
        onEnd: resolve,
        onError: reject,
      }),
    );
    return { said, ahead, asked };
  }

  it.each([
    ['a cloud voice: the language’s cloud voice, each sentence fetched ahead in its own voice', amelia, { cloud: camille, device: amelie }, false, ['c1', 'fr1', 'c1'], ['fr1: Je prépare souvent les repas.', 'c1: The end came.']],
    ['a cloud voice, no voice for the language: the passage’s voice', amelia, {}, false, ['c1', 'c1', 'c1'], ['c1: Je prépare souvent les repas.', 'c1: The end came.']],
    ['a device voice: the language’s device voice', kal, { cloud: camille, device: amelie }, false, ['kal', 'Amélie', 'kal'], []],
    ['a cloud voice that fails: the fallback, then the language’s device voice', amelia, { cloud: camille, device: amelie }, true, ['c1', 'kal', 'Amélie', 'kal'], []],
  ])('%s', async (_, voice, french, cloudFails, voices, ahead) => {
    const heard = await listen(voice, french, cloudFails);
    expect(heard.said.map((line) => line.split(':')[0])).toEqual(voices);
    expect(heard.said.at(-1)).toMatch(/: The end came\.$/);
    expect(heard.ahead).toEqual(ahead);
    if (voice.kind === 'device') expect(heard.asked).toEqual(['fr device']);
  });
});
