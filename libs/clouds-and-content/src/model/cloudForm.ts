import type { Cloud } from '@quillmere/data';
import { z } from 'zod';

export const NAME_TOO_SHORT = 'Name must be longer than 3 characters';
export const NAME_TOO_LONG = 'Name must be less than 100 characters long';
export const NAME_RESERVED = 'My Purchases and My Interactive Logins are reserved names and cannot be used';
export const DESCRIPTION_TOO_LONG = 'Description must be less than 1000 characters long';

const RESERVED = /my purchase|my interactive login/i;

/**
 * The cloud form's rules, on the text as typed. A name that is blank once trimmed is refused with
 * the short-name text: saving trims it, and a cloud without a name could not be told apart.
 */
export const cloudFormSchema = z.object({
  name: z
    .string()
    .min(3, NAME_TOO_SHORT)
    .max(100, NAME_TOO_LONG)
    .refine((name) => name.trim() !== '', NAME_TOO_SHORT)
    .refine((name) => !RESERVED.test(name), NAME_RESERVED),
  description: z.string().max(999, DESCRIPTION_TOO_LONG),
  addBookAdminOnly: z.boolean().optional(),
  members: z.array(z.string()),
  admins: z.array(z.string()),
  books: z.array(z.string()).optional(),
});

export type CloudFormValues = z.infer<typeof cloudFormSchema>;

/** What the form starts from: a new cloud with the user alone in it, or the cloud's own record. */
export function initialCloudFormValues(userId: string, cloud?: Partial<Cloud>): CloudFormValues {
  if (!cloud) return { name: '', description: '', addBookAdminOnly: true, members: [userId], admins: [userId], books: [] };
  return {
    name: cloud.name ?? '',
    description: cloud.description ?? '',
    addBookAdminOnly: cloud.addBookAdminOnly ?? true,
    members: [...(cloud.members ?? [])],
    admins: [...(cloud.admins ?? [])],
    books: [...(cloud.books ?? [])],
  };
}

const withUser = (ids: readonly string[], userId: string) => [...new Set([...ids, userId])];

/** The values as they are saved: names on one line and trimmed, the user a member and an admin. */
export function normaliseCloudForm(values: CloudFormValues, userId: string): Required<CloudFormValues> {
  return {
    name: values.name.replace(/\s/g, ' ').trim(),
    description: values.description.trim(),
    addBookAdminOnly: values.addBookAdminOnly ?? true,
    members: withUser(values.members, userId),
    admins: withUser(values.admins, userId),
    books: values.books ?? [],
  };
}

/** An edit sends the cloud's id and only the fields whose JSON differs from the record. */
export function cloudEditBody(record: Cloud, saved: Required<CloudFormValues>): Partial<Cloud> & { id: string } {
  const body: Partial<Cloud> & { id: string } = { id: record.id };
  for (const key of Object.keys(saved) as (keyof CloudFormValues)[]) {
    if (JSON.stringify(saved[key]) !== JSON.stringify(record[key])) (body as Record<string, unknown>)[key] = saved[key];
  }
  return body;
}

/** The messages of the fields that fail, by field, for the form to show. */
export function cloudFormErrors(values: CloudFormValues): Partial<Record<keyof CloudFormValues, string>> {
  const parsed = cloudFormSchema.safeParse(values);
  if (parsed.success) return {};
  const errors: Partial<Record<keyof CloudFormValues, string>> = {};
  for (const issue of parsed.error.issues) {
    const field = issue.path[0] as keyof CloudFormValues;
    errors[field] ??= issue.message;
  }
  return errors;
}
