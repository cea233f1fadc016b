import { useBrandAssets, type CloudNames } from '@quillmere/common';
import type { Cloud } from '@quillmere/data';

const SPECIAL_NAMES: Record<string, keyof CloudNames> = {
  'My Purchases': 'MY_PURCHASES',
  'My Interactive Logins': 'MY_INTERACTIVE_LOGINS',
  'My Content': 'MY_CONTENTS',
};

/** The brand's names for the special clouds; any other name unchanged. */
export function cloudDisplayName(cloud: Pick<Cloud, 'name'>, names: CloudNames | undefined): string {
  const key = SPECIAL_NAMES[cloud.name];
  return (key && names?.[key]) || cloud.name;
}

export function useCloudDisplayName(): (cloud: Pick<Cloud, 'name'>) => string {
  const names = useBrandAssets().name;
  return (cloud) => cloudDisplayName(cloud, names);
}
