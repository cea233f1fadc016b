import { FormControl, FormField, FormItem, FormLabel, Input, RadioGroup, RadioGroupItem, Label, Switch } from '@quillmere/ui';
import { useId } from 'react';
import { useFormContext, useWatch } from 'react-hook-form';
import type { ItemFormValues, PublisherStatus } from '../forms';

const STATUSES: readonly PublisherStatus[] = ['Draft', 'Published'];

/** The fields every item form shares: a description when asked, and the publisher's options. */
export function CommonFields({ showPublisherOptions = false, showDescription = false }: { showPublisherOptions?: boolean; showDescription?: boolean }) {
  const { control } = useFormContext<ItemFormValues>();
  const publisherOnly = useWatch({ control, name: 'publisherOptions.publisherType' });
  const statusId = useId();
  return (
    <>
      {showDescription && (
        <FormField
          control={control}
          name="description"
          render={({ field }) => (
            <FormItem>
              <FormLabel>Description</FormLabel>
              <FormControl>
                <Input {...field} value={typeof field.value === 'string' ? field.value : ''} />
              </FormControl>
            </FormItem>
          )}
        />
      )}
      {showPublisherOptions && (
        <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-x-6 qm-gap-y-2">
          <FormField
            control={control}
            name="publisherOptions.publisherType"
            render={({ field }) => (
              <FormItem className="qm-flex qm-items-center qm-gap-2 qm-space-y-0">
                <FormControl>
                  <Switch checked={field.value === true} onCheckedChange={(checked) => field.onChange(checked)} />
                </FormControl>
                <FormLabel>Publisher Only</FormLabel>
              </FormItem>
            )}
          />
          {publisherOnly === true && (
            <FormField
              control={control}
              name="publisherOptions.status"
              rules={{ validate: (value) => STATUSES.includes(value as PublisherStatus) }}
              render={({ field }) => (
                <FormItem className="qm-flex qm-items-center qm-gap-3 qm-space-y-0">
                  <span id={statusId} className="qm-text-sm qm-font-medium">
                    Publisher Status
                  </span>
                  <RadioGroup
                    aria-labelledby={statusId}
                    className="qm-flex qm-gap-3"
                    value={typeof field.value === 'string' ? field.value : 'Draft'}
                    onValueChange={field.onChange}
                  >
                    {STATUSES.map((status) => (
                      <Label key={status} className="qm-flex qm-items-center qm-gap-1.5 qm-font-normal">
                        <RadioGroupItem value={status} />
                        {status}
                      </Label>
                    ))}
                  </RadioGroup>
                </FormItem>
              )}
            />
          )}
        </div>
      )}
    </>
  );
}
