import { describe, expect, it } from 'vitest';
import './index';
import { DISPLAY_GROUP, QUESTION_GROUP, formElementRegistry } from './registry';
import type { ElementInstance } from './types';
import { allowedTypeValues, fileRefusal, isTypeAllowed } from './file-upload/fileRules';
import { uploadAll } from './file-upload/FileUploadType';
import { readNumberInput } from './inputs/valueTypes';
import { storedDay } from './inputs/dateTypes';

const element = (type: string, extra: Record<string, unknown> = {}, required = true): ElementInstance => ({ id: 'e', type, extraAttributes: { required, ...extra } });
const validate = (type: string, value: unknown, extra: Record<string, unknown> = {}, required = true) => formElementRegistry[type]!.validate(element(type, extra, required), value);
const schemaMessage = (type: string, value: unknown, extra: Record<string, unknown> = {}, required = true) => {
  const result = formElementRegistry[type]!.baseSchema(element(type, extra, required)).safeParse(value);
  return result.success ? 'ok' : result.error.issues[0].message;
};

describe('the registry', () => {
  it('serves an element stored as "TextAreaField" with the rich-text definition', () => {
    expect(formElementRegistry.TextAreaField).toBe(formElementRegistry.RichTextField);
    expect(schemaMessage('TextAreaField', '<p>Where: </p>', { defaultValue: '<p>Where: </p>' })).toBe('Edit the template text to answer this question');
  });

  it('has a definition for every display type and for the inputs this version carries', () => {
    for (const type of DISPLAY_GROUP.slice(0, 5)) expect(formElementRegistry[type]?.isDisplay, type).toBe(true);
    for (const type of ['TextField', 'NumberField', 'RichTextField', 'DateField', 'DateRangeField', 'SelectField', 'CheckboxField', 'SliderField', 'FileUpload', 'FieldGroup']) {
      expect(QUESTION_GROUP).toContain(type);
      expect(formElementRegistry[type]?.formComponent, type).toBeDefined();
    }
  });
});

describe('what each type accepts', () => {
  const template = { defaultValue: '<p>Step 1: </p><p>Step 2: </p>' };
  it.each([
    // type, value, settings, required, validate, schema
    ['TextField', '  ', {}, true, false, 'This field is required'],
    ['TextField', '<p><br></p>', {}, true, false, 'This field is required'],
    ['TextField', 'hot oil', {}, true, true, 'ok'],
    ['TextField', '', {}, false, true, 'ok'],
    ['RichTextField', '<p>Step 1: </p><p>Step 2: </p>', template, true, false, 'Edit the template text to answer this question'],
    ['RichTextField', '<p>Step 1:  </p><p>Step 2:</p>', template, true, false, 'Edit the template text to answer this question'],
    ['RichTextField', '<p>Step 1: wash</p><p>Step 2: </p>', template, true, true, 'ok'],
    ['RichTextField', '<p></p>', {}, true, false, 'This field is required'],
    ['NumberField', null, {}, true, false, 'This field is required'],
    ['NumberField', 0, { minValue: 0, maxValue: 10 }, true, true, 'ok'],
    ['NumberField', 11, { minValue: 0, maxValue: 10 }, true, false, 'ok'],
    ['NumberField', 11, { minValue: 0, maxValue: 10 }, false, true, 'ok'],
    ['NumberField', null, {}, false, true, 'ok'],
    ['DateField', '2024-05-10T00:00:00.000Z', {}, true, true, 'ok'],
    ['DateField', 'tomorrow', {}, true, false, 'Invalid date format'],
    ['DateField', '', {}, true, false, 'This field is required'],
    ['DateField', '', {}, false, true, 'ok'],
    ['DateRangeField', { from: '2024-05-10T00:00:00.000Z' }, {}, true, true, 'ok'],
    ['DateRangeField', { from: '2024-05-10T00:00:00.000Z', to: 'later' }, {}, true, true, 'Invalid date format'],
    ['DateRangeField', null, {}, true, false, 'This field is required'],
    ['DateRangeField', {}, {}, true, false, 'This field is required'],
    ['SelectField', '', {}, true, false, 'This field is required'],
    ['SelectField', 'Red', {}, true, true, 'ok'],
    ['CheckboxField', false, {}, true, false, 'This field is required'],
    ['CheckboxField', true, {}, true, true, 'ok'],
    ['CheckboxField', false, {}, false, true, 'ok'],
    ['SliderField', 5, {}, true, true, 'ok'],
    ['SliderField', 150, {}, false, false, 'ok'],
    ['SliderField', null, {}, true, false, 'This field is required'],
    ['SliderField', -1, { minValue: -5, maxValue: 5 }, true, true, 'ok'],
    ['FileUpload', [], {}, true, false, 'This field is required'],
    ['FileUpload', ['u1'], {}, true, true, 'ok'],
    ['FileUpload', { uploadIds: ['u1'] }, {}, true, true, 'This field is required'],
    ['FileUpload', null, {}, false, true, 'ok'],
    ['TitleField', undefined, {}, true, true, 'ok'],
  ])('%s %j (%j, required %s)', (type, value, settings, required, passes, message) => {
    expect(validate(type, value, settings, required)).toBe(passes);
    expect(schemaMessage(type, value, settings, required)).toBe(message);
  });

  it('reads an emptied or unreadable number input as no value, never as 0', () => {
    expect([readNumberInput(''), readNumberInput('  '), readNumberInput('1e'), readNumberInput('-'), readNumberInput('0'), readNumberInput('4.5')]).toEqual([null, null, null, null, 0, 4.5]);
  });

  it('stores a picked day as the start of that day where the student is', () => {
    const day = storedDay(new Date(2024, 4, 10, 15, 30));
    expect(new Date(day).getDate()).toBe(10);
    expect(new Date(day).getHours()).toBe(0);
  });
});

describe('files an upload question takes', () => {
  it.each([
    ['image/svg+xml', [], true],
    ['application/pdf', [], true],
    ['text/plain', [], false],
    ['imagery/png', ['image/*'], false],
    ['application/pdf', [{ value: 'application/pdf', label: 'PDF' }], true],
    ['application/pdfx', ['application/pdf'], false],
    ['audio/ogg', ['audio/*', 'video/*'], true],
  ])('%s against %j', (type, allowed, expected) => {
    expect(isTypeAllowed(type, allowedTypeValues(allowed))).toBe(expected);
  });

  it('refuses a file over the limit, stating the limit in MiB with two decimals', () => {
    const big = { name: 'video.mp4', size: 300 * 1024 * 1024, type: 'video/mp4' };
    expect(fileRefusal(big, {})).toBe('File video.mp4 is too large. Maximum size is 256.00 MB');
    expect(fileRefusal({ name: 'a.txt', size: 3, type: 'text/plain' }, {})).toBe('text/plain is not an approved file type for this field. Please choose a supported format.');
  });

  it('checks every chosen file before uploading any: one refusal, no upload', async () => {
    const uploaded: string[] = [];
    const upload = async (file: File) => {
      uploaded.push(file.name);
      return { id: file.name } as never;
    };
    const good = new File(['x'], 'good.pdf', { type: 'application/pdf' });
    const bad = new File(['x'], 'bad.exe', { type: 'application/x-msdownload' });
    expect(await uploadAll([good, bad], {}, upload)).toEqual({ error: 'application/x-msdownload is not an approved file type for this field. Please choose a supported format.' });
    expect(uploaded).toEqual([]);
    expect(await uploadAll([good], {}, undefined)).toEqual({ error: 'File upload function not available' });
    expect(await uploadAll([good], {}, upload)).toEqual({ docs: [{ id: 'good.pdf' }] });
  });

  it('adds nothing when one upload of several fails', async () => {
    const upload = async (file: File) => {
      if (file.name === 'b.pdf') throw new Error('Failed to upload file (500)');
      return { id: file.name } as never;
    };
    const files = ['a.pdf', 'b.pdf'].map((name) => new File(['x'], name, { type: 'application/pdf' }));
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => errors.push(args[0]);
    try {
      expect(await uploadAll(files, {}, upload)).toEqual({ error: 'Failed to upload file (500)' });
    } finally {
      console.error = original;
    }
    expect(errors).toEqual(['Error uploading files:']);
  });
});
