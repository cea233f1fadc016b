export type PublisherStatus = 'Draft' | 'Published';

export interface PublisherOptionsValues {
  publisherType: boolean;
  status: PublisherStatus;
}

/** An item's edit form: its data fields, its publisher options when it has any, and its description. */
export type ItemFormValues = Record<string, unknown> & {
  publisherOptions?: PublisherOptionsValues;
  description?: string;
};

interface EditableItem {
  options?: { type?: string | null; status?: string | null } | null;
  data?: Record<string, unknown> | null;
}

export function annotationToFormValues(item: EditableItem): ItemFormValues {
  const values: ItemFormValues = { ...(item.data ?? {}) };
  if (item.options) {
    values.publisherOptions = {
      publisherType: item.options.type === 'Publisher',
      status: item.options.status === 'Published' ? 'Published' : 'Draft',
    };
  }
  return values;
}

/**
 * The item after its form is submitted. Publisher options in the form decide the item's options
 * (a publisher item with its status, or none at all); without them the item keeps its own.
 */
export function formValuesToAnnotation<T extends EditableItem>(item: T, values: ItemFormValues): T {
  const { publisherOptions, description, ...data } = values;
  const options = publisherOptions
    ? publisherOptions.publisherType
      ? { type: 'Publisher' as const, status: publisherOptions.status ?? null }
      : { type: null, status: null }
    : item.options;
  return { ...item, options, data: { ...(item.data ?? {}), ...data, description: description ?? '' } };
}
