import type { CloudVoice } from './speechApi';

/** What read aloud needs of a platform voice (`SpeechSynthesisVoice`). */
export interface PlatformVoice {
  voiceURI: string;
  name: string;
  lang: string;
  localService: boolean;
  default: boolean;
}

export type ReadAloudVoice =
  | { kind: 'cloud'; id: string; name: string; lang: string; cloudId: string; gender?: string }
  | { kind: 'device'; id: string; name: string; lang: string; local: boolean; voice: PlatformVoice };

const CLOUD = 'cloud:';
const DEVICE = 'device:';

/** The base language of a tag: before the first "-" or "_", lower case. */
export const baseLang = (tag: string) => tag.split(/[-_]/)[0].toLowerCase();
const sameTag = (a: string, b: string) => a.replace('_', '-').toLowerCase() === b.replace('_', '-').toLowerCase();

/**
 * A device voice's id: its URI, or where the platform gives none its name and language, so
 * voices with empty URIs can still be told apart in the menu and the stored setting.
 */
export const deviceVoiceId = (voice: PlatformVoice) => `${DEVICE}${voice.voiceURI !== '' ? voice.voiceURI : `${voice.name}|${voice.lang}`}`;

/**
 * Cloud voices for a language: those of its base language, its exact region first, then only the
 * first of each region and gender, since every cloud sentence is paid for.
 */
export function cloudVoicesFor(voices: readonly CloudVoice[], lang: string): CloudVoice[] {
  const same = voices.filter((v) => baseLang(v.lang) === baseLang(lang));
  const ordered = [...same.filter((v) => sameTag(v.lang, lang)), ...same.filter((v) => !sameTag(v.lang, lang))];
  const seen = new Set<string>();
  return ordered.filter((v) => {
    const key = `${v.lang.toLowerCase()}|${v.gender ?? `\u0000${v.id}`}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

const FINE = /natural|neural|enhanced|premium/i;

/** A device voice's rank for a language: its region, a fine voice, the default; network voices that send no words go last. */
export function deviceScore(voice: PlatformVoice, lang: string): number {
  let score = 0;
  if (sameTag(voice.lang, lang)) score += 4;
  if (FINE.test(voice.name)) score += 2;
  if (voice.default) score += 1;
  if (!voice.localService && voice.name.startsWith('Google ')) score -= 8;
  return score;
}

/** Device voices of the language's base, best first; none for a language the device cannot read. */
export function voicesFor(voices: readonly PlatformVoice[], lang: string): PlatformVoice[] {
  return voices
    .filter((v) => baseLang(v.lang) === baseLang(lang))
    .map((voice, i) => ({ voice, i, score: deviceScore(voice, lang) }))
    .sort((a, b) => b.score - a.score || a.i - b.i)
    .map((s) => s.voice);
}

export const cloudVoice = (v: CloudVoice): ReadAloudVoice => ({ kind: 'cloud', id: `${CLOUD}${v.id}`, name: v.name, lang: v.lang, cloudId: v.id, gender: v.gender });
export const deviceVoice = (v: PlatformVoice, local: boolean): ReadAloudVoice => ({ kind: 'device', id: deviceVoiceId(v), name: v.name, lang: v.lang, local, voice: v });

/** Every voice for a language: cloud voices first (they sound better), then the device's. */
export function allVoices(cloud: readonly CloudVoice[], device: readonly PlatformVoice[], lang: string, isLocal: (v: PlatformVoice) => boolean): ReadAloudVoice[] {
  return [...cloudVoicesFor(cloud, lang).map(cloudVoice), ...voicesFor(device, lang).map((v) => deviceVoice(v, isLocal(v)))];
}

/** The stored voice if it is offered (a bare URI, stored before cloud voices, means a device voice), else the first. */
export function chosenVoice(voices: readonly ReadAloudVoice[], saved: string): ReadAloudVoice | undefined {
  if (saved !== '') {
    const id = saved.startsWith(CLOUD) || saved.startsWith(DEVICE) ? saved : `${DEVICE}${saved}`;
    const found = voices.find((v) => v.id === id);
    if (found) return found;
  }
  return voices[0];
}

export const bestDeviceVoice = (voices: readonly ReadAloudVoice[]) => voices.find((v) => v.kind === 'device');

/**
 * The voice the reader's own text may go to: never a device voice that speaks through a network
 * service. The chosen voice if it is a cloud voice or a local one; else the first local device
 * voice; else, while the cloud works, the first cloud voice; else none, and the text is not read.
 */
export function privateVoice(voices: readonly ReadAloudVoice[], chosen: ReadAloudVoice | undefined, cloudFailed: boolean): ReadAloudVoice | undefined {
  if (chosen && (chosen.kind === 'cloud' ? !cloudFailed : chosen.local)) return chosen;
  const local = voices.find((v) => v.kind === 'device' && v.local);
  if (local) return local;
  return cloudFailed ? undefined : voices.find((v) => v.kind === 'cloud');
}
