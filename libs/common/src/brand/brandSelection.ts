import { useLayoutEffect, useMemo, useSyncExternalStore } from 'react';
import { buildValues } from '../build-values/buildValues';
import { isVessa } from '@quillmere/vessa-api';
import { tezraAppDomain } from '../hosts';
import {
  DEFAULT_WEB_CLIENT_ID,
  domainsToClientId,
  getBrandFor,
  institutionsToSubdomain,
  rowOf,
  SHELL_CLIENT_ID,
  TEZRA_SHELL_CLIENT_ID,
} from './brandTables';
import type { BrandAssets } from './brandTypes';

const pageHost = () => (typeof window === 'undefined' ? '' : window.location.hostname);

/** The brand key: the edition, else the build's key, else the first label of the page's host. */
export function getSubdomain(): string {
  if (buildValues.TEZRA_APP) return 'tezra';
  if (buildValues.SUBDOMAIN) return buildValues.SUBDOMAIN;
  return pageHost().split('.')[0] ?? '';
}

export function isTezraApp(): boolean {
  return buildValues.TEZRA_APP || (pageHost() !== '' && pageHost() === tezraAppDomain);
}

export function isTezraBrand(): boolean {
  return isTezraApp() || getSubdomain() === 'tezra';
}

export function brandName(): string {
  return isTezraBrand() ? 'Tezra eBooks' : 'Quillmere';
}

export function getSubdomainAssets(): BrandAssets {
  const key = getSubdomain();
  const clientId = isVessa()
    ? key === 'tezra'
      ? TEZRA_SHELL_CLIENT_ID
      : SHELL_CLIENT_ID
    : (rowOf(domainsToClientId, key) ?? DEFAULT_WEB_CLIENT_ID);
  return { ...getBrandFor(key), clientId };
}

/** The shell has no school address, so the signed-in user's institution picks the school's brand there. */
export function usesSchoolBranding(): boolean {
  return isVessa() && !isTezraBrand();
}

export function brandAssetsFor(institution: string | null | undefined): BrandAssets {
  const assets = getSubdomainAssets();
  const school = usesSchoolBranding() ? rowOf(institutionsToSubdomain, institution) : undefined;
  // The client id stays the build's: it signed the user in and must renew the same session.
  return school ? { ...getBrandFor(school), clientId: assets.clientId } : assets;
}

let sharedInstitution: string | undefined;
const listeners = new Set<() => void>();

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

const currentInstitution = () => sharedInstitution;

/** The brand for the institution of the signed-in user, as last handed over by the application's root. */
export function getBrandAssets(): BrandAssets {
  return brandAssetsFor(sharedInstitution);
}

/**
 * Hands the signed-in user's institution to every brand reader. It runs in a
 * layout effect so the new brand is in place before the first paint after a
 * change of user.
 */
export function useBrandInstitution(institution: string | null | undefined): void {
  useLayoutEffect(() => {
    const next = institution ?? undefined;
    if (next === sharedInstitution) return;
    sharedInstitution = next;
    for (const listener of [...listeners]) listener();
  }, [institution]);
}

export function useBrandAssets(): BrandAssets {
  const institution = useSyncExternalStore(subscribe, currentInstitution, currentInstitution);
  return useMemo(() => brandAssetsFor(institution), [institution]);
}
