import { htmlToPlainText } from '../html/helpers';

export const PLAGIARISM_MIN_CHARACTERS = 100;
export const PLAGIARISM_METHOD = 'mod_qmassess_tool_post_plagiarism';

/** The call a learning-management system's page element offers for its web services. */
type WebServiceCall = (method: string, args: Record<string, unknown>) => Promise<{ error?: unknown; result?: unknown }>;

/** The host page's element and its web-service call, when the marking screen is embedded in such a page. */
function hostWebService(): WebServiceCall | undefined {
  const host = document.querySelector('qm-assessment-grading, qm-assessment-review') as (Element & { callWebService?: WebServiceCall }) | null;
  return typeof host?.callWebService === 'function' ? host.callWebService.bind(host) : undefined;
}

/** The course-module id of the page address: `id`, else `cmid`. */
function courseModuleId(): number | undefined {
  const query = new URLSearchParams(window.location.search);
  const id = Number.parseInt(query.get('id') ?? query.get('cmid') ?? '', 10);
  return Number.isFinite(id) ? id : undefined;
}

/**
 * Sends an answer's text to the plagiarism service of the learning-management system that hosts
 * the marking screen, and hands the parsed report on. Without such a host (this program's pages
 * have no course module), nothing is sent and nothing is shown.
 */
export async function checkPlagiarism({ html, assessmentId, onReport, alert = window.alert }: { html: string; assessmentId: string | undefined; onReport: (report: unknown) => void; alert?: (message: string) => void }): Promise<void> {
  const text = htmlToPlainText(html).trim();
  if (text.length < PLAGIARISM_MIN_CHARACTERS) {
    alert(`Text must be at least ${PLAGIARISM_MIN_CHARACTERS} characters to check for plagiarism.`);
    return;
  }
  const cmid = courseModuleId();
  const call = hostWebService();
  if (!assessmentId || cmid === undefined || !call) return;
  try {
    const reply = await call(PLAGIARISM_METHOD, { assessmentid: assessmentId, cmid, payload: JSON.stringify({ text, language: 'auto', country: 'us' }) });
    if (reply.error || reply.result === undefined || reply.result === null) throw new Error(typeof reply.error === 'string' ? reply.error : 'Unknown error');
    onReport(typeof reply.result === 'string' ? JSON.parse(reply.result) : reply.result);
  } catch (error) {
    alert(`Failed to check plagiarism: ${error instanceof Error && error.message ? error.message : 'Unknown error'}`);
  }
}
