/** The colour variables a brand sets on the application's root element; values are HSL triples. */
export type BrandCssVariable =
  | '--primary'
  | '--accent'
  | '--primary-foreground'
  | '--brand-primary'
  | '--brand-secondary'
  | '--background'
  | '--foreground'
  | '--brand-gradient-start'
  | '--brand-gradient-end';

export type BrandStyle = Partial<Record<BrandCssVariable, string>>;

/** Names shown for the three special clouds. */
export interface CloudNames {
  MY_PURCHASES: string;
  MY_INTERACTIVE_LOGINS: string;
  MY_CONTENTS: string;
}

export interface Brand {
  /** An image URL: a bundled image or one on the platform's asset host. */
  logo: string;
  style: BrandStyle;
  name: CloudNames;
}

export interface BrandAssets extends Brand {
  /** The identity-provider client id that signs in under this brand. */
  clientId: string;
}
