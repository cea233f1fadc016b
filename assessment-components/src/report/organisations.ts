/**
 * The registration numbers of the training organisations the school's assessments name, by the
 * organisation's name as the assessment records it. An organisation not listed prints its name
 * alone in the report's footer.
 */
export const ORGANISATION_NUMBERS: Readonly<Record<string, string>> = {};

export const organisationNumberOf = (name: string | undefined) => (name && Object.hasOwn(ORGANISATION_NUMBERS, name) ? ORGANISATION_NUMBERS[name] : undefined);
