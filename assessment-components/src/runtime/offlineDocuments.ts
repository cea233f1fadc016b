import type { OfflineDocumentFile, QuillmereAttempt } from '../model';

export interface OfflineDownloads {
  files: OfflineDocumentFile[];
  /** The organisation the files are labelled with. */
  label: string;
}

const filesUnder = (documents: Record<string, OfflineDocumentFile[]> | undefined, key: string | undefined) =>
  key && Array.isArray(documents?.[key]) ? documents[key] : [];

/**
 * The paper alternative's files for the student's organisation: its own files then those for
 * everyone, else the default files then those for everyone, else those for everyone alone. The
 * organisation's label is its key in capitals when the assessment's branding names it, else
 * "DEFAULT".
 */
export function offlineDownloads(attempt: Pick<QuillmereAttempt, 'data'> | undefined, userRTO: string): OfflineDownloads {
  const data = attempt?.data;
  const documents = data?.offlineDocument;
  const reseller = data?.offlineDocumentReseller || userRTO;
  const all = filesUnder(documents, 'all');
  const own = reseller !== 'all' ? filesUnder(documents, reseller) : [];
  const fallback = filesUnder(documents, 'default');
  const files = own.length > 0 ? [...own, ...all] : fallback.length > 0 ? [...fallback, ...all] : all;
  const organisations = Object.keys(data?.branding ?? {}).filter((key) => key !== 'default');
  return { files, label: userRTO && organisations.includes(userRTO) ? userRTO.toUpperCase() : 'DEFAULT' };
}

/** Whether the attempt offers a paper alternative at all. */
export const hasOfflineAlternative = (attempt: Pick<QuillmereAttempt, 'data'> | undefined, userRTO: string) =>
  offlineDownloads(attempt, userRTO).files.length > 0;
