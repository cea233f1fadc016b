export interface NamedPerson {
  firstName?: string | null;
  lastName?: string | null;
}

/** First and last name with blanks tidied; empty when nothing is known, so callers choose their own wording. */
export function personName(person: NamedPerson | null | undefined): string {
  if (!person) return '';
  return `${person.firstName ?? ''} ${person.lastName ?? ''}`.replace(/\s+/g, ' ').trim();
}
