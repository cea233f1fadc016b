/**
 * Starts the whole local platform on fixed ports and prints the values the web client and the
 * program are built with. Ports come from the environment: QM_API_PORT (4310), QM_IDP_PORT
 * (4320), QM_CONTENT_PORT (4300, one of the two ports whose files the program caches) and
 * QM_UPDATES_PORT (4330, the HTTPS update endpoint a development build checks), and
 * QM_UPDATE_PROGRAM names the file that the good update packages install;
 * QM_TOKEN_TTL sets the access tokens' lifetime in seconds; QM_VERBOSE=1 logs every request;
 * QM_PICTURE_BOOK=1 adds the large picture book (about 100 MB) to the Reading Club;
 * QM_TOUR_OFFER_ANSWERED=1 seeds every account's answer to the guided tours' first-visit offer.
 */
import { readFileSync } from 'node:fs';
import { startPlatform } from './platform.ts';

const port = (name: string, fallback: number) => {
  const value = process.env[name];
  return value === undefined || value === '' ? fallback : Number(value);
};

const platform = await startPlatform({
  apiPort: port('QM_API_PORT', 4310),
  idpPort: port('QM_IDP_PORT', 4320),
  contentPort: port('QM_CONTENT_PORT', 4300),
  updatesPort: port('QM_UPDATES_PORT', 4330),
  // The program that the good update packages install (a small stand-in when unset).
  updateProgram: process.env.QM_UPDATE_PROGRAM ? readFileSync(process.env.QM_UPDATE_PROGRAM) : undefined,
  accessTokenTtlSeconds: port('QM_TOKEN_TTL', 3600),
  verbose: process.env.QM_VERBOSE === '1',
  pictureBook: process.env.QM_PICTURE_BOOK === '1',
  tourOfferAnswered: process.env.QM_TOUR_OFFER_ANSWERED === '1',
});

const lines = [
  'Quillmere test platform is running.',
  '',
  'Build values:',
  `  USE_ABSOLUTE_PATH=${platform.urls.api}`,
  `  ACCOUNTS_AUTHORITY=${platform.urls.authority}`,
  `  CONTENT_APP_HOST=${platform.urls.content}`,
  `  WEBAPP_ORIGIN=http://localhost:4200`,
  `  QM_API_HOST=${new URL(platform.urls.updates).host} (the update endpoint, HTTPS)`,
  '',
  `Client ids: desktop ${platform.clients.desktop}, edition ${platform.clients.edition}, web ${platform.clients.web}`,
  `Admin API: ${platform.urls.admin}/config, /requests, /faults, /reset, /records/<collection>`,
  '',
  'Users:',
  ...platform.seed.accounts.map((a) => `  ${a.role.padEnd(8)} ${a.email}  password ${a.password}`),
];
console.log(lines.join('\n'));

const stop = async () => {
  await platform.stop();
  process.exit(0);
};
process.on('SIGINT', () => void stop());
process.on('SIGTERM', () => void stop());
