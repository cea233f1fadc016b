// The fingerprint and browser libraries load with the first description: only user activity
// (opening a book) needs them, never the first screen.
type Fingerprint = typeof import('@fingerprintjs/fingerprintjs');

export interface DeviceDescription {
  deviceId: string;
  deviceIdSource: string;
  osName: string;
  osVersion: string;
}

/** Names where the device id comes from, so the server can tell ids of different sources apart. */
export const DEVICE_ID_SOURCE = 'fingerprintjs-components-murmur128';

const HASH_SEED = 31;

async function fingerprintValues({ load }: Fingerprint): Promise<string[]> {
  const agent = await load({ monitoring: false });
  const { components } = await agent.get();
  return Object.values(components).map((component) =>
    'value' in component ? JSON.stringify(component.value) : 'error',
  );
}

async function describeDevice(): Promise<DeviceDescription> {
  const [fingerprint, { default: Bowser }] = await Promise.all([import('@fingerprintjs/fingerprintjs'), import('bowser')]);
  let values: string[];
  try {
    values = await fingerprintValues(fingerprint);
  } catch {
    // Without a fingerprint the browser's own description still gives a stable id on one device.
    values = [typeof navigator === 'undefined' ? '' : navigator.userAgent];
  }
  const browser = typeof navigator === 'undefined' ? undefined : Bowser.getParser(navigator.userAgent).getBrowser();
  return {
    deviceId: fingerprint.murmurX64Hash128(values.join(','), HASH_SEED),
    deviceIdSource: DEVICE_ID_SOURCE,
    osName: browser?.name || 'Unknown',
    osVersion: browser?.version || 'Unknown',
  };
}

let cached: Promise<DeviceDescription> | undefined;

/** The device description sent with user activity, computed once per run. */
export function getDeviceDescription(): Promise<DeviceDescription> {
  cached ??= describeDevice();
  return cached;
}
