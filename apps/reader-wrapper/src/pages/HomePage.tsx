import { cloudsSelectors, useAppSelector } from '@quillmere/state';
import type { Refresh } from '../frame/useRefresh';

/**
 * The home route until the clouds page lands: the signed-in user's clouds from the store, by
 * name, with the retry that the frame hands to the home page.
 */
export function HomePage({ refreshing, refresh }: { refreshing: boolean; refresh: Refresh }) {
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  const names = Object.values(clouds)
    .map((cloud) => cloud.name)
    .sort((a, b) => a.localeCompare(b));
  return (
    <main className="qm-home qm-p-4" aria-busy={refreshing}>
      <h1 className="qm-text-xl qm-font-semibold">My clouds</h1>
      <ul data-testid="home-clouds">
        {names.map((name) => (
          <li key={name}>{name}</li>
        ))}
      </ul>
      <button type="button" disabled={refreshing} onClick={() => void refresh()}>
        Refresh
      </button>
    </main>
  );
}
