import northfieldLogo from '../assets/northfield-logo.svg';
import stmarysLogo from '../assets/stmarys-logo.svg';
import type { BrandStyle, CloudNames } from './brandTypes';

/**
 * Customer schools with a brand of their own. The rows are deployment data:
 * this set is a small sample that the deployment replaces with its customers.
 */
export const CUSTOMER_SUBDOMAINS = ['northfield', 'stmarys', 'harbourview'] as const;
export type CustomerSubdomain = (typeof CUSTOMER_SUBDOMAINS)[number];

export const customerClientIds: Readonly<Record<CustomerSubdomain, string>> = {
  northfield: 'NFA4410',
  stmarys: 'SMS2087',
  harbourview: 'HVC7731',
};

export const customerLogos: Readonly<Record<CustomerSubdomain, string>> = {
  northfield: northfieldLogo,
  stmarys: stmarysLogo,
  harbourview: 'https://acs.quillmere.com/branding/harbourview/logo.png',
};

export const customerStyles: Readonly<Record<CustomerSubdomain, BrandStyle>> = {
  northfield: {
    '--brand-primary': '142 57% 27%',
    '--brand-secondary': '0 0% 100%',
    '--background': '0 0% 100%',
    '--foreground': '222.2 84% 4.9%',
    '--brand-gradient-start': '142 50% 34%',
    '--brand-gradient-end': '142 60% 20%',
  },
  stmarys: {
    '--primary': '352 60% 30%',
    '--accent': '45 85% 69%',
    '--primary-foreground': '0 0% 100%',
    '--brand-primary': '0 0% 100%',
    '--brand-secondary': '352 60% 30%',
    '--background': '0 0% 100%',
    '--foreground': '222.2 84% 4.9%',
    '--brand-gradient-start': '352 55% 38%',
    '--brand-gradient-end': '352 65% 22%',
  },
  harbourview: {
    '--brand-primary': '199 89% 30%',
    '--brand-secondary': '0 0% 100%',
    '--background': '0 0% 100%',
    '--foreground': '222.2 84% 4.9%',
    '--brand-gradient-start': '199 80% 40%',
    '--brand-gradient-end': '199 90% 25%',
  },
};

/** Customers whose special clouds have names of their own. */
export const customerCloudNames: Readonly<Partial<Record<CustomerSubdomain, CloudNames>>> = {
  stmarys: {
    MY_PURCHASES: 'School Library',
    MY_INTERACTIVE_LOGINS: 'Online Resources',
    MY_CONTENTS: 'My Content',
  },
};

/** Institution ids (as in the user's access token) of schools with a brand. */
export const customerInstitutions: Readonly<Record<string, CustomerSubdomain>> = {
  '64b7f0c2a1d3e4f5a6b7c8d9': 'northfield',
  '65a1b2c3d4e5f60718293a4b': 'stmarys',
  '6612ab34cd56ef7890ab12cd': 'harbourview',
};
