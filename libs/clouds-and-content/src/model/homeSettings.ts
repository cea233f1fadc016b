import type { HomeSettingsStateT, SystemCloudPosition } from '@quillmere/state';

/**
 * A system cloud's position after the settings dialog: hidden while its switch is on; shown
 * again at the bottom when it was hidden or never placed; else where it was.
 */
export function systemCloudPosition(hidden: boolean, previous: SystemCloudPosition | undefined): SystemCloudPosition {
  if (hidden) return 'hide';
  return previous === undefined || previous === 'hide' ? 'bottom' : previous;
}

export interface SettingsDraft {
  tileSize: HomeSettingsStateT['tileSize'];
  hideEmptyClouds: boolean;
  hideTitle: boolean;
  hideMyPurchases: boolean;
  hideMyInteractiveLogins: boolean;
  hideItemsInOtherClouds: boolean;
}

export function settingsDraft(settings: Partial<HomeSettingsStateT>, hideItemsInOtherClouds: boolean | undefined): SettingsDraft {
  return {
    tileSize: settings.tileSize ?? 'medium',
    hideEmptyClouds: !!settings.hideEmptyClouds,
    hideTitle: !!settings.hideTitle,
    hideMyPurchases: settings.myPurchasesCloudPosition === 'hide',
    hideMyInteractiveLogins: settings.myInteractiveLoginsPosition === 'hide',
    hideItemsInOtherClouds: hideItemsInOtherClouds ?? true,
  };
}

/** The home settings that saving the dialog sets. */
export function savedHomeSettings(draft: SettingsDraft, previous: Partial<HomeSettingsStateT>): Partial<HomeSettingsStateT> {
  return {
    tileSize: draft.tileSize,
    hideEmptyClouds: draft.hideEmptyClouds,
    hideTitle: draft.hideTitle,
    myPurchasesCloudPosition: systemCloudPosition(draft.hideMyPurchases, previous.myPurchasesCloudPosition),
    myInteractiveLoginsPosition: systemCloudPosition(draft.hideMyInteractiveLogins, previous.myInteractiveLoginsPosition),
  };
}
