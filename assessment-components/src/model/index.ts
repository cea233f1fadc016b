/**
 * The assessment records and their rules, for code that needs them without the screens: the
 * attempt client and the host pages. Filled as the assessment screens arrive.
 */
export {};
