import { HtmlView } from '../../html/HtmlView';
import { AnsweredValueView, isEmptyAnswer } from '../../grading/AnsweredValueView';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import type { TrainerGuideComponentProps } from '../types';
import { settingsOf } from '../inputRule';

/** The trainer guide of a question: its expected answer; a select lists its options with the right one ticked. */
export function AnswerGuide({ elementInstance: element, questionNumber }: TrainerGuideComponentProps) {
  const expected = element.correctAnswer;
  let body;
  if (element.type === 'SelectField') {
    const options = Array.isArray(settingsOf(element).options) ? (settingsOf(element).options as string[]) : [];
    body = (
      <ul className="qm-m-0 qm-list-none qm-p-0">
        {options.map((option, index) => (
          <li key={index} className={option === expected ? 'qm-font-semibold' : undefined}>
            {option === expected ? `✓ ${option}` : option}
          </li>
        ))}
      </ul>
    );
  } else if (element.type === 'FileUpload') {
    const answer = (expected ?? {}) as { uploadIds?: string[]; notes?: string };
    body = (
      <>
        <AnsweredValueView element={element} value={answer.uploadIds ?? []} uploadDocs={element.uploadDocs} />
        {answer.notes && (
          <div className="qm-text-sm">
            <p className="qm-m-0 qm-font-semibold">Additional Notes:</p>
            <HtmlView html={answer.notes} />
          </div>
        )}
      </>
    );
  } else {
    body = isEmptyAnswer(expected) ? <span className="qm-italic qm-text-muted-foreground">No expected answer</span> : <AnsweredValueView element={element} value={expected} />;
  }
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} showCriteria trainerNotes>
      <div className="qm-rounded-lg qm-border qm-border-sky-200 qm-bg-sky-50 qm-p-3">{body}</div>
    </QuestionFrame>
  );
}
