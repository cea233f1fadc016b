import { act, render, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildValues } from '../testing/testBuildValues';
import { DEFAULT_CLOUD_NAMES, DEFAULT_STYLE, domainsToStyle, PRODUCT_LOGO, TEZRA_STYLE } from './brandTables';
import {
  brandAssetsFor,
  brandName,
  getSubdomain,
  getSubdomainAssets,
  useBrandAssets,
  useBrandInstitution,
} from './brandSelection';
import { customerInstitutions } from './customerBrands';

vi.mock('../build-values/buildValues', () => import('../testing/testBuildValues'));

const NORTHFIELD = Object.keys(customerInstitutions).find((id) => customerInstitutions[id] === 'northfield')!;
const STMARYS = Object.keys(customerInstitutions).find((id) => customerInstitutions[id] === 'stmarys')!;
const UNKNOWN_INSTITUTION = 'ffffffffffffffffffffffff';
const initial = { ...buildValues };

const setShell = (inShell: boolean) => {
  if (inShell) (window as { __VESSA__?: unknown }).__VESSA__ = {};
  else delete (window as { __VESSA__?: unknown }).__VESSA__;
};

afterEach(() => {
  Object.assign(buildValues, initial);
  setShell(false);
});

describe('brand keys', () => {
  it('takes the edition first, then the build key, then the first label of the host', () => {
    expect(getSubdomain()).toBe('localhost');
    buildValues.SUBDOMAIN = 'quillmere';
    expect(getSubdomain()).toBe('quillmere');
    buildValues.TEZRA_APP = true;
    expect(getSubdomain()).toBe('tezra');
  });

  it.each(['quillmere', 'constructor', '__proto__'])('a key without a row (%s) gives the product brand in a browser', (key) => {
    buildValues.SUBDOMAIN = key;
    expect(getSubdomainAssets()).toEqual({ logo: PRODUCT_LOGO, style: DEFAULT_STYLE, name: DEFAULT_CLOUD_NAMES, clientId: 'REU5956' });
    expect(brandName()).toBe('Quillmere');
  });

  it('a customer key gives its row and client id in a browser', () => {
    buildValues.SUBDOMAIN = 'stmarys';
    expect(getSubdomainAssets()).toMatchObject({ clientId: 'SMS2087', name: { MY_PURCHASES: 'School Library' } });
  });
});

describe('every colour variable is an HSL triple', () => {
  it.each(Object.entries(domainsToStyle))('%s', (_key, style) => {
    for (const value of Object.values(style)) expect(value).toMatch(/^\d+(\.\d+)? \d+(\.\d+)?% \d+(\.\d+)?%$/);
  });
});

describe('the edition build', () => {
  it('shows the edition brand whatever the institution and signs in with the edition shell client', () => {
    buildValues.TEZRA_APP = true;
    setShell(true);
    const assets = brandAssetsFor(NORTHFIELD);
    expect(assets.style).toBe(TEZRA_STYLE);
    expect(assets.name.MY_PURCHASES).toBe('eBooks');
    expect(assets.clientId).toBe('ZUJVBIJRNXH');
    expect(brandName()).toBe('Tezra eBooks');
  });
});

describe('school branding in the shell', () => {
  it('applies only inside the shell, and keeps the shell client id', () => {
    buildValues.SUBDOMAIN = 'quillmere';
    expect(brandAssetsFor(NORTHFIELD).style).toBe(DEFAULT_STYLE);
    setShell(true);
    expect(brandAssetsFor(UNKNOWN_INSTITUTION)).toMatchObject({ style: DEFAULT_STYLE, clientId: 'ARBMMRFPV' });
    expect(brandAssetsFor(NORTHFIELD)).toMatchObject({ style: domainsToStyle.northfield, clientId: 'ARBMMRFPV' });
  });

  it('switches logo, colours and cloud names when another user signs in, without a reload', () => {
    buildValues.SUBDOMAIN = 'quillmere';
    setShell(true);
    const { result } = renderHook(() => useBrandAssets());
    function Root({ institution }: { institution?: string }) {
      useBrandInstitution(institution);
      return null;
    }
    const root = render(<Root institution={UNKNOWN_INSTITUTION} />);
    expect(result.current.logo).toBe(PRODUCT_LOGO);
    act(() => root.rerender(<Root />));
    act(() => root.rerender(<Root institution={STMARYS} />));
    expect(result.current).toMatchObject({ style: domainsToStyle.stmarys, name: { MY_PURCHASES: 'School Library' } });
    expect(result.current.logo).not.toBe(PRODUCT_LOGO);
    act(() => root.rerender(<Root />));
    expect(result.current.style).toBe(DEFAULT_STYLE);
  });
});
