import { Document, Font, Image, Page, pdf, StyleSheet, Text, View, type PageLayoutProps } from '@react-pdf/renderer';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import type { ReactElement } from 'react';
import { isDisplayType, letterOf, readTime, type AttemptAnswer, type QuillmereAttempt, type UploadDoc } from '../../model';
import type { ElementInstance } from '../../elements/types';
import { labelHtmlOf, criteriaOf } from '../../question-views/QuestionFrame';
import { printedCriterion, printedGrade } from '../gradeLines';
import { answerIn, attemptsShownFor, reportFileName, reportFooterLines } from '../reportRules';
import { PDF_FONT_FAMILY, programFontFiles, registerPdfFonts, type PdfFontFiles } from './fonts';
import { htmlToPdfElements, htmlToPdfText, type HtmlToPdfOptions } from './htmlToPdfElements';
import { PdfAnswerView, readStoredAnswer } from './PdfAnswerView';
import { PdfQuestionFrame } from './PdfQuestionFrame';

/** What the export runs with: the program's own by default; tests in Node hand in theirs. */
export interface PdfEnvironment {
  fontFiles?: PdfFontFiles;
  /** The window whose parser reads the HTML. */
  window?: Window & typeof globalThis;
  fetch?: (url: string, init: RequestInit) => Promise<Response>;
}

export interface ReportStudent {
  firstname: string;
  lastname: string;
}

const styles = StyleSheet.create({
  page: { paddingTop: 50, paddingBottom: 60, paddingHorizontal: 60, fontFamily: PDF_FONT_FAMILY as unknown as string, fontSize: 11 },
  title: { fontSize: 18, fontWeight: 'bold' },
  subtitle: { fontSize: 11, color: '#666666', marginBottom: 20 },
  divider: { borderBottomWidth: 1, borderColor: '#cccccc', marginBottom: 16 },
  attempt: { marginTop: 6, marginBottom: 8 },
  attemptHeader: { fontSize: 10, fontWeight: 'bold', backgroundColor: '#f0f0f0', paddingVertical: 3, paddingHorizontal: 6, marginBottom: 4 },
  gradeRow: { flexDirection: 'row', marginTop: 4, fontSize: 10 },
  gradeLabel: { color: '#555555', marginRight: 4 },
  feedback: { fontSize: 10, backgroundColor: '#eff6ff', borderLeftWidth: 3, borderColor: '#93c5fd', padding: 6, marginTop: 4 },
  criterion: { flexDirection: 'row', fontSize: 9, marginTop: 2 },
  footer: { position: 'absolute', bottom: 20, left: 60, right: 60, flexDirection: 'row', alignItems: 'flex-start', borderTopWidth: 1, borderColor: '#888888', paddingTop: 4, fontSize: 9, color: '#888888' },
});

const notEmpty = (html: unknown): html is string => typeof html === 'string' && html.replace(/<[^>]*>|&nbsp;/g, '').trim() !== '';
const dateOf = (attempt: QuillmereAttempt) => {
  const time = readTime(attempt.submittedAt) || readTime(attempt.created);
  return time > 0 ? new Date(time).toLocaleDateString() : '';
};
const helperOf = (element: ElementInstance) => (typeof element.extraAttributes?.helperText === 'string' ? element.extraAttributes.helperText : '');
const childrenOf = (group: ElementInstance) => (group.content ?? []) as ElementInstance[];

interface Context {
  attempts: QuillmereAttempt[];
  docs: UploadDoc[];
  html: HtmlToPdfOptions;
}

function GradeLines({ element, attempt, answer, html }: { element: ElementInstance; attempt: QuillmereAttempt; answer: AttemptAnswer | undefined; html: HtmlToPdfOptions }) {
  const criterionField = element.type === 'CriterionField';
  if (!attempt.isMarkingComplete && !criterionField) return null;
  const marks = answer?.marks;
  let grade: string;
  let passed: boolean | undefined;
  if (criterionField) {
    passed = (typeof marks === 'number' && marks > 0) || !!readStoredAnswer(answer?.answer);
    grade = passed ? 'Satisfactory' : 'Not yet satisfactory';
  } else {
    grade = printedGrade(element, answer);
    passed = typeof marks === 'number' && Number.isFinite(marks) ? grade.includes('✓') : undefined;
  }
  return (
    <View>
      <View style={styles.gradeRow}>
        <Text style={styles.gradeLabel}>Grade:</Text>
        <Text style={{ fontWeight: 'bold', color: passed === undefined ? '#555555' : passed ? '#16a34a' : '#dc2626' }}>{grade}</Text>
      </View>
      {criteriaOf(element).map((criterion) => {
        const line = printedCriterion(criterion, answer?.criterionResults);
        return (
          <View key={criterion.id} style={styles.criterion}>
            <Text style={{ flex: 1 }}>{`${line.mark}${htmlToPdfText(line.text, html)}`}</Text>
            <Text>{line.score}</Text>
          </View>
        );
      })}
      {notEmpty(answer?.notes) ? (
        <View style={styles.feedback}>
          <Text style={{ fontWeight: 'bold', marginBottom: 2 }}>Feedback:</Text>
          {htmlToPdfElements(answer.notes, { fontSize: 10 }, html)}
        </View>
      ) : null}
    </View>
  );
}

/** A question: its frame, then each attempt shown for it with the answer, the grade, the criteria and the feedback. */
function questionBlock(element: ElementInstance, number: string | null, context: Context): ReactElement {
  const { attempts, docs, html } = context;
  const sections = attemptsShownFor(element, attempts).flatMap((attempt) => {
    const answer = answerIn(attempt, element.id);
    if (answer?.isAutofilled) return [];
    if (!answer && element.type !== 'CriterionField') return [];
    const k = attempts.indexOf(attempt) + 1;
    const date = dateOf(attempt);
    const value = readStoredAnswer(answer?.answer);
    const empty = value === null || value === undefined || value === '' || (Array.isArray(value) && value.length === 0);
    const answerDocs = [...(answer?.uploadDocs ?? []), ...docs];
    // Built here rather than as a component, so that data which cannot be printed stops the export
    // with its own message before the writer lays anything out.
    const printed = PdfAnswerView({ element, value, uploadDocs: answerDocs, htmlOptions: html });
    return [
      <View key={attempt.id} style={styles.attempt}>
        <Text style={styles.attemptHeader} minPresenceAhead={40}>{`Attempt ${k}${date ? ` — ${date}` : ''}`}</Text>
        {empty && element.type !== 'CriterionField' ? <Text style={{ color: '#666666' }}>No answer provided</Text> : printed}
        <GradeLines element={element} attempt={attempt} answer={answer} html={html} />
      </View>,
    ];
  });
  return (
    <PdfQuestionFrame key={element.id} number={number} type={element.type} labelHtml={labelHtmlOf(element)} helperHtml={helperOf(element)} answerMayBreak htmlOptions={html}>
      {sections.length > 0 ? sections : <Text style={{ color: '#666666' }}>No attempts to report</Text>}
    </PdfQuestionFrame>
  );
}

/** A group: its frame, then its questions lettered under its number (its only question unnumbered). */
function groupBlock(group: ElementInstance, number: string | null, context: Context): ReactElement {
  const children = childrenOf(group).filter((child) => !isDisplayType(child.type));
  const single = children.length === 1;
  return (
    <View key={group.id}>
      <PdfQuestionFrame number={number} type={group.type} labelHtml={labelHtmlOf(group)} helperHtml={helperOf(group)} answerMayBreak htmlOptions={context.html} />
      <View style={{ marginLeft: 12 }}>
        {children.map((child, index) => {
          const childNumber = single ? null : `${number ?? ''}${letterOf(index)}`;
          return child.type === 'FieldGroup' ? groupBlock(child, childNumber, context) : questionBlock(child, childNumber, context);
        })}
      </View>
    </View>
  );
}

/** The printed form of a display element: titles, text, rules, room and pictures. */
function displayBlock(element: ElementInstance, context: Context): ReactElement | null {
  const settings = (element.extraAttributes ?? {}) as Record<string, unknown>;
  const text = (key: string) => (typeof settings[key] === 'string' ? (settings[key] as string) : '');
  switch (element.type) {
    case 'TitleField':
      return <Text key={element.id} style={{ fontSize: 16, fontWeight: 'bold', marginBottom: 10 }}>{htmlToPdfText(text('title'), context.html)}</Text>;
    case 'SubTitleField':
      return <Text key={element.id} style={{ fontSize: 13, fontWeight: 'bold', marginBottom: 8 }}>{htmlToPdfText(text('text'), context.html)}</Text>;
    case 'ParagraphField':
      return <View key={element.id} style={{ marginBottom: 8 }}>{htmlToPdfElements(text('text'), {}, context.html)}</View>;
    case 'SeparatorField':
      return <View key={element.id} style={{ borderBottomWidth: 1, borderColor: '#cccccc', marginVertical: 10 }} />;
    case 'SpacerField':
      return <View key={element.id} style={{ height: typeof settings.height === 'number' ? settings.height * 0.75 : 18 }} />;
    case 'ImageField': {
      const uploadId = (settings.imageData as { uploadId?: unknown } | null)?.uploadId;
      const doc = [...(element.uploadDocs ?? []), ...context.docs].find((candidate) => candidate.id === uploadId);
      const src = doc?.presignedURL || (typeof uploadId === 'string' && /^(https?:|data:)/.test(uploadId) ? uploadId : undefined);
      if (!src) return null;
      return (
        <View key={element.id} wrap={false} style={{ marginBottom: 10 }}>
          <Image src={src} style={{ maxWidth: 300, maxHeight: 300, objectFit: 'contain' }} />
          {notEmpty(settings.caption) ? <View style={{ fontSize: 9, color: '#666666' }}>{htmlToPdfElements(settings.caption, {}, context.html)}</View> : null}
        </View>
      );
    }
    default:
      return null;
  }
}

async function dataUrlOf(response: Response): Promise<string> {
  const bytes = new Uint8Array(await response.arrayBuffer());
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  const type = response.headers.get('content-type')?.split(';')[0] || 'application/octet-stream';
  return `data:${type};base64,${btoa(binary)}`;
}

/** Every attempt's documents once each, pictures fetched afresh and carried as data; a picture that fails keeps its address. */
async function gatherDocuments(attempts: readonly QuillmereAttempt[], fetcher: NonNullable<PdfEnvironment['fetch']>): Promise<UploadDoc[]> {
  const byId = new Map<string, UploadDoc>();
  const add = (doc: UploadDoc | undefined) => doc?.id && !byId.has(doc.id) && byId.set(doc.id, doc);
  for (const attempt of attempts) {
    for (const doc of attempt.uploadDocs ?? []) add(doc);
    const visit = (answers: readonly AttemptAnswer[] | undefined) => answers?.forEach((answer) => (answer.uploadDocs?.forEach(add), visit(answer.answers)));
    visit(attempt.answers);
  }
  return Promise.all(
    [...byId.values()].map(async (doc) => {
      if (!doc.mimeType?.startsWith('image/') || !doc.presignedURL || doc.presignedURL.startsWith('data:')) return doc;
      try {
        const response = await fetcher(doc.presignedURL, { cache: 'no-store' });
        return response.ok ? { ...doc, presignedURL: await dataUrlOf(response) } : doc;
      } catch {
        return doc;
      }
    }),
  );
}

/**
 * The student report as a PDF file: every question of the assessment with the student's answers,
 * marks, criteria and feedback across attempts, then the general feedback, with the assessment and
 * the organisation in every page's footer.
 */
export async function generateStudentReportPDF(
  student: ReportStudent,
  attempts: QuillmereAttempt[],
  content: ElementInstance[],
  startingQuestionNumber: number,
  assessmentName: string,
  assessmentCode: string | undefined,
  organisationNumber: string | undefined,
  organisationName: string | undefined,
  environment: PdfEnvironment = {},
): Promise<File> {
  registerPdfFonts(Font, environment.fontFiles ?? programFontFiles);
  const fetcher = environment.fetch ?? ((url: string, init: RequestInit) => vessaFetch(url, init));
  const oldestFirst = [...attempts].sort((a, b) => readTime(a.created) - readTime(b.created));
  const docs = await gatherDocuments(oldestFirst, fetcher);
  const context: Context = { attempts: oldestFirst, docs, html: { window: environment.window } };
  const name = `${student.firstname} ${student.lastname}`.trim();
  const [first, second] = reportFooterLines({ assessmentId: assessmentName, assessmentCode, name: assessmentName }, { name: organisationName, number: organisationNumber });

  let number = startingQuestionNumber;
  const blocks = content.map((element) => {
    if (isDisplayType(element.type)) return displayBlock(element, context);
    const shown = String(number++);
    return element.type === 'FieldGroup' ? groupBlock(element, shown, context) : questionBlock(element, shown, context);
  });
  const feedback = oldestFirst.map((attempt, index) => ({ attempt, k: index + 1 })).filter(({ attempt }) => attempt.isMarkingComplete && notEmpty(attempt.notes));

  // The footer is drawn by the page's layout, around each page's share of the content. With a
  // layout the writer measures the content once and packs it into pages; its older pagination
  // laid the whole rest of the report out again at every page break (a minute for a long one) and
  // could leave a heading alone at the foot of a page.
  const pageLayout = ({ pageNumber, totalPages, children }: PageLayoutProps) => (
    <>
      {children}
      <View style={styles.footer}>
        <View style={{ flex: 1 }}>
          {first ? <Text>{first}</Text> : null}
          {second ? <Text>{second}</Text> : null}
        </View>
        <Text>{`${pageNumber} / ${totalPages}`}</Text>
      </View>
    </>
  );

  const document = (
    <Document title={`Student Report — ${name}`} author={organisationName} creator="Quillmere">
      <Page size="LETTER" style={styles.page} layout={pageLayout}>
        <Text style={styles.title}>{name}</Text>
        <Text style={styles.subtitle}>{`Student Report — ${assessmentName}`}</Text>
        <View style={styles.divider} />
        {blocks}
        {feedback.length > 0 ? (
          <View>
            <Text style={{ fontSize: 13, fontWeight: 'bold', marginTop: 8, marginBottom: 6 }} minPresenceAhead={40}>
              General Feedback
            </Text>
            {feedback.map(({ attempt, k }) => (
              <View key={attempt.id} style={styles.attempt}>
                <Text style={styles.attemptHeader} minPresenceAhead={40}>{`Attempt ${k}${dateOf(attempt) ? ` — ${dateOf(attempt)}` : ''}`}</Text>
                <View style={{ fontSize: 10 }}>{htmlToPdfElements(attempt.notes, { fontSize: 10 }, context.html)}</View>
              </View>
            ))}
          </View>
        ) : null}
      </Page>
    </Document>
  );
  const blob = await pdf(document).toBlob();
  return new File([blob], reportFileName({ assessmentId: assessmentName, name: assessmentName, assessmentCode }, student), { type: 'application/pdf' });
}
