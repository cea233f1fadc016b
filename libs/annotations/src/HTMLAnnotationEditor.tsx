import type { HTMLAnnotation } from '@quillmere/data';
import { Button, Form, FormField, Label, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';
import { useId } from 'react';
import { useForm } from 'react-hook-form';
import { annotationToFormValues, formValuesToAnnotation, type ItemFormValues } from './forms';
import { AutoSubmit } from './forms/AutoSubmit';
import { CommonFields } from './forms/CommonFields';
import { RichTextAnnotationEditor } from './rich-text/RichTextAnnotationEditor';

const MODES = ['Embedded', 'Icon'] as const;

export interface HTMLAnnotationEditorProps {
  annotation: HTMLAnnotation;
  onChange: (annotation: HTMLAnnotation) => void;
  onCancel?: () => void;
  submitLabel?: string;
  autoSubmit?: boolean;
  /** The user is the book's publisher. */
  showPublisherOptions?: boolean;
}

/** The rich note's form: the note's text, how it shows on the page, and the publisher's options. */
export function HTMLAnnotationEditor({
  annotation,
  onChange,
  onCancel,
  submitLabel = 'Save',
  autoSubmit = false,
  showPublisherOptions = false,
}: HTMLAnnotationEditorProps) {
  // Read once: re-seeding the editor from its own output would lose the caret.
  const form = useForm<ItemFormValues>({ defaultValues: annotationToFormValues(annotation), mode: 'onChange' });
  const modeId = useId();
  const submit = form.handleSubmit((values) => onChange(formValuesToAnnotation(annotation, values)));
  const { isValid, isSubmitting } = form.formState;

  return (
    <Form {...form}>
      <form className="qm-flex qm-min-h-0 qm-flex-col qm-gap-4" onSubmit={(event) => void submit(event)} data-html-annotation-editor="">
        <RichTextAnnotationEditor
          initialHtml={typeof annotation.data?.html === 'string' ? annotation.data.html : ''}
          onChange={(html) => form.setValue('html', html, { shouldDirty: true })}
          className="qm-max-h-[55vh]"
        />
        <FormField
          control={form.control}
          name="variant"
          rules={{ required: true, validate: (value) => MODES.includes(value as (typeof MODES)[number]) }}
          render={({ field }) => (
            <div className="qm-flex qm-items-center qm-gap-3">
              <Label id={modeId}>Mode</Label>
              <ToggleGroup
                type="single"
                variant="outline"
                size="sm"
                aria-labelledby={modeId}
                value={typeof field.value === 'string' ? field.value : ''}
                // A press on the chosen mode would clear it; one mode always stays chosen.
                onValueChange={(value: string) => value && field.onChange(value)}
              >
                {MODES.map((mode) => (
                  <ToggleGroupItem key={mode} value={mode} className="qm-px-3">
                    {mode}
                  </ToggleGroupItem>
                ))}
              </ToggleGroup>
            </div>
          )}
        />
        <CommonFields showPublisherOptions={showPublisherOptions} />
        <AutoSubmit enabled={autoSubmit} onSubmit={() => void submit()} />
        {!autoSubmit && (
          <div className="qm-flex qm-justify-end qm-gap-2">
            {onCancel && (
              <Button type="button" variant="outline" onClick={onCancel}>
                Cancel
              </Button>
            )}
            <Button type="submit" disabled={!isValid || isSubmitting}>
              {submitLabel}
            </Button>
          </div>
        )}
      </form>
    </Form>
  );
}
