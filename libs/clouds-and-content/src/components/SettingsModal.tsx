import { useBrandAssets } from '@quillmere/common';
import type { HomeSettingsStateT } from '@quillmere/state';
import { Button, Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle, Label, RadioGroup, RadioGroupItem, Switch } from '@quillmere/ui';
import { useEffect, useRef, useState } from 'react';
import { savedHomeSettings, settingsDraft, type SettingsDraft } from '../model/homeSettings';

export interface SettingsModalProps {
  open: boolean;
  onClose: () => void;
  settings: HomeSettingsStateT;
  hideItemsInOtherClouds: boolean | undefined;
  updateSettings: (settings: Partial<HomeSettingsStateT>) => void;
  updateHideItems: (hide: boolean) => void;
}

const SIZES = [
  ['small', 'Small'],
  ['medium', 'Medium'],
  ['large', 'Large'],
] as const;

function SwitchRow({ id, label, description, checked, onChange }: { id: string; label: string; description?: string; checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <div className="qm-flex qm-items-start qm-justify-between qm-gap-4 qm-py-2">
      <div className="qm-flex qm-flex-col qm-gap-0.5">
        <Label htmlFor={id}>{label}</Label>
        {description && <p className="qm-text-xs qm-text-muted-foreground">{description}</p>}
      </div>
      <Switch id={id} checked={checked} onCheckedChange={onChange} />
    </div>
  );
}

/** The home page's settings, showing the saved values each time it opens; only "Save" keeps a change. */
export function SettingsModal({ open, onClose, settings, hideItemsInOtherClouds, updateSettings, updateHideItems }: SettingsModalProps) {
  const names = useBrandAssets().name;
  const [draft, setDraft] = useState<SettingsDraft>(() => settingsDraft(settings, hideItemsInOtherClouds));
  const hideItemsTouched = useRef(false);
  useEffect(() => {
    if (!open) return;
    hideItemsTouched.current = false;
    setDraft(settingsDraft(settings, hideItemsInOtherClouds));
  }, [open]); // eslint-disable-line react-hooks/exhaustive-deps
  // A layout that arrives while the dialog is open moves the switch, unless the user moved it.
  useEffect(() => {
    if (open && !hideItemsTouched.current) setDraft((held) => ({ ...held, hideItemsInOtherClouds: hideItemsInOtherClouds ?? true }));
  }, [hideItemsInOtherClouds]); // eslint-disable-line react-hooks/exhaustive-deps

  const change = (fields: Partial<SettingsDraft>) => setDraft((held) => ({ ...held, ...fields }));
  const save = () => {
    updateSettings(savedHomeSettings(draft, settings));
    if (draft.hideItemsInOtherClouds !== (hideItemsInOtherClouds ?? true)) updateHideItems(draft.hideItemsInOtherClouds);
    onClose();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="qm-max-h-[90vh] qm-overflow-y-auto sm:qm-max-w-md">
        <DialogHeader>
          <DialogTitle>Settings</DialogTitle>
          <DialogDescription>How your clouds page looks on this device.</DialogDescription>
        </DialogHeader>
        <div className="qm-flex qm-flex-col">
          <fieldset className="qm-m-0 qm-flex qm-flex-col qm-gap-2 qm-border-0 qm-p-0 qm-pb-2">
            <legend className="qm-p-0 qm-text-sm qm-font-medium">Tile Size</legend>
            <p className="qm-text-xs qm-text-muted-foreground">Select a size for the tiles.</p>
            <RadioGroup value={draft.tileSize} onValueChange={(tileSize) => change({ tileSize })} className="qm-flex qm-gap-4">
              {SIZES.map(([value, label]) => (
                <label key={value} className="qm-flex qm-items-center qm-gap-2 qm-text-sm">
                  <RadioGroupItem value={value} aria-label={label} />
                  {label}
                </label>
              ))}
            </RadioGroup>
          </fieldset>
          <div className="qm-divide-y">
            <SwitchRow id="settings-hide-empty" label="Hide Empty Clouds" checked={draft.hideEmptyClouds} onChange={(hideEmptyClouds) => change({ hideEmptyClouds })} />
            <SwitchRow id="settings-hide-purchases" label={`Hide ${names.MY_PURCHASES}`} checked={draft.hideMyPurchases} onChange={(hideMyPurchases) => change({ hideMyPurchases })} />
            <SwitchRow
              id="settings-hide-logins"
              label={`Hide ${names.MY_INTERACTIVE_LOGINS}`}
              checked={draft.hideMyInteractiveLogins}
              onChange={(hideMyInteractiveLogins) => change({ hideMyInteractiveLogins })}
            />
            <SwitchRow id="settings-hide-titles" label="Hide Book Titles" checked={draft.hideTitle} onChange={(hideTitle) => change({ hideTitle })} />
            <SwitchRow
              id="settings-hide-items"
              label="Hide Items In Other Clouds"
              description={`${names.MY_CONTENTS} and ${names.MY_PURCHASES} leave out items that are also in another of your clouds.`}
              checked={draft.hideItemsInOtherClouds}
              onChange={(hideItemsInOtherClouds) => {
                hideItemsTouched.current = true;
                change({ hideItemsInOtherClouds });
              }}
            />
          </div>
        </div>
        <DialogFooter className="qm-gap-2 sm:qm-gap-0">
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={save}>Save</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
