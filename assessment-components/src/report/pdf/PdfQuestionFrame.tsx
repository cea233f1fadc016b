import { Text, View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import type { GradingCriterion } from '../../model/schemas';
import { htmlToPdfElements, htmlToPdfText, type HtmlToPdfOptions } from './htmlToPdfElements';
import { keepQuestionTogether } from './layoutRules';

export interface PdfQuestionFrameProps {
  /** "3", "3a"; null prints no question heading (a group's only question). */
  number: string | null;
  type: string;
  labelHtml?: string | null;
  helperHtml?: string | null;
  /** The box of what the question is marked against; left out when absent. */
  criteria?: readonly Pick<GradingCriterion, 'criteria' | 'marks'>[];
  /** Characters of the printed answer, for the estimate of the block's height. */
  answerCharacters?: number;
  /** Whether the answer holds a table, a picture or a list. */
  answerMayBreak?: boolean;
  htmlOptions?: HtmlToPdfOptions;
  children?: ReactNode;
}

const MAY_BREAK = /<(table|img|ol|ul)[\s>]/i;

/**
 * One question in the report: its number, label and helper text, what it is marked against, then
 * its answer. A short block without tables, pictures or lists stays on one page.
 */
export function PdfQuestionFrame({ number, type, labelHtml, helperHtml, criteria = [], answerCharacters = 0, answerMayBreak = false, htmlOptions, children }: PdfQuestionFrameProps) {
  const characters = htmlToPdfText(labelHtml, htmlOptions).length + htmlToPdfText(helperHtml, htmlOptions).length + answerCharacters;
  const mayBreak = answerMayBreak || MAY_BREAK.test(labelHtml ?? '') || MAY_BREAK.test(helperHtml ?? '');
  const keep = keepQuestionTogether({ type, characters, criteria: criteria.length, hasBreakableContent: mayBreak });
  return (
    <View wrap={!keep} style={{ marginBottom: 16 }}>
      {number !== null ? (
        <Text minPresenceAhead={32} style={{ fontSize: 11, fontWeight: 'bold', marginBottom: 4 }}>
          Question {number}
        </Text>
      ) : null}
      <View style={{ fontSize: 11 }}>{htmlToPdfElements(labelHtml, {}, htmlOptions)}</View>
      <View style={{ fontSize: 10, color: '#666666' }}>{htmlToPdfElements(helperHtml, {}, htmlOptions)}</View>
      {criteria.length > 0 ? (
        <View style={{ backgroundColor: '#eff6ff', padding: 8, marginBottom: 8 }}>
          <Text style={{ fontSize: 9, fontWeight: 'bold', color: '#1e40af', marginBottom: 4 }}>You will be marked against:</Text>
          {criteria.map((criterion, index) => (
            <Text key={index} style={{ fontSize: 10, color: '#1e3a8a' }}>
              {`• ${htmlToPdfText(criterion.criteria, htmlOptions)}${criterion.marks === 1 ? '' : ` (${criterion.marks})`}`}
            </Text>
          ))}
        </View>
      ) : null}
      {children}
    </View>
  );
}
