export type FeedbackType = 'Idea' | 'Bug' | 'Other';

export const FEEDBACK_TABS: readonly { type: FeedbackType; label: string }[] = [
  { type: 'Idea', label: '💡 Idea' },
  { type: 'Bug', label: '🐛 Bug' },
  { type: 'Other', label: '❓ Other' },
];

/** The JSON body the feedback service takes; every field is text. */
export interface FeedbackRecord {
  type: FeedbackType;
  feedbackTitle: string;
  feedback: string;
  email: string;
  openReplaySessionURL?: string;
  appName: string;
  origin: string;
  image?: string;
}

export interface FeedbackForm {
  type: FeedbackType;
  title: string;
  feedback: string;
}

/** The record for a filled-in form, or none when the summary is empty. */
export function feedbackRecord(
  form: FeedbackForm,
  about: { email: string; appName: string; origin: string; sessionUrl?: string; image?: string },
): FeedbackRecord | undefined {
  if (!form.title.trim()) return undefined;
  const record: FeedbackRecord = {
    type: form.type,
    feedbackTitle: form.title,
    feedback: form.feedback,
    email: about.email,
    appName: about.appName,
    origin: about.origin,
  };
  if (about.sessionUrl) record.openReplaySessionURL = about.sessionUrl;
  if (about.image) record.image = about.image;
  return record;
}

/** The Base64 text of a data URL, whatever its media-type prefix. */
export function base64OfDataUrl(dataUrl: string): string | undefined {
  const comma = dataUrl.indexOf(',');
  if (!dataUrl.startsWith('data:') || comma < 0) return undefined;
  const base64 = dataUrl.slice(comma + 1);
  return base64 || undefined;
}

export const FEEDBACK_PATH = '/add-feedback';

/** Sends the record; a failure (network or status) rejects so the form can say so. */
export async function postFeedback(origin: string, record: FeedbackRecord, fetcher: typeof fetch = fetch): Promise<void> {
  const response = await fetcher(`${origin}${FEEDBACK_PATH}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(record),
  });
  if (!response.ok) throw new Error(`The feedback service answered ${response.status}`);
}
