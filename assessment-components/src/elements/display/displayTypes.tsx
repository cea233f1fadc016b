import { Separator } from '@quillmere/ui';
import type { ReactNode } from 'react';
import { z } from 'zod';
import { HtmlView } from '../../html/HtmlView';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormElementDefinition } from '../types';
import { constructDisplay, numberSetting, stringSetting } from '../inputRule';
import { loadDocx, plainText } from '../wordPieces';

type DisplayProps = { elementInstance: ElementInstance };

/** Display elements carry no answer: always valid, any value or none. */
const displayChecks = { validate: () => true, baseSchema: () => z.string().nullish(), isDisplay: true } as const;

function display(type: string, label: string, defaults: Record<string, unknown>, View: (props: DisplayProps) => ReactNode, wordExport: FormElementDefinition['wordExport']): FormElementDefinition {
  return {
    type,
    construct: constructDisplay(type, defaults),
    designerBtnElement: { label },
    // A display element looks the same wherever it is shown.
    formComponent: View,
    reviewComponent: View,
    gradingComponent: View,
    trainerGuideComponent: View,
    wordExport,
    ...displayChecks,
  };
}

function TitleView({ elementInstance }: DisplayProps) {
  return <HtmlView html={stringSetting(elementInstance, 'title')} className="qm-text-2xl qm-font-bold" />;
}

function SubTitleView({ elementInstance }: DisplayProps) {
  return <HtmlView html={stringSetting(elementInstance, 'text')} className="qm-text-lg qm-font-semibold qm-text-foreground/90" />;
}

function ParagraphView({ elementInstance }: DisplayProps) {
  return <HtmlView html={stringSetting(elementInstance, 'text')} />;
}

function SeparatorView() {
  return <Separator className="qm-my-2" />;
}

export const DEFAULT_SPACER_HEIGHT = 48;

export function spacerHeight(element: ElementInstance): number {
  const height = numberSetting(element, 'height');
  return height === undefined ? DEFAULT_SPACER_HEIGHT : Math.min(Math.max(height, 0), 256);
}

function SpacerView({ elementInstance }: DisplayProps) {
  return <div aria-hidden style={{ height: spacerHeight(elementInstance) }} />;
}

export const titleDefinition = display('TitleField', 'Title', { title: 'Title field' }, TitleView, async (element) => {
  const { Paragraph, TextRun } = await loadDocx();
  return [new Paragraph({ spacing: { after: 400 }, children: [new TextRun({ text: plainText(stringSetting(element, 'title')), bold: true, size: 32, font: 'Lato' })] })];
});

export const subTitleDefinition = display('SubTitleField', 'Subtitle', { text: 'Subtitle field' }, SubTitleView, async (element) => {
  const text = plainText(stringSetting(element, 'text'));
  if (text === '') return [];
  const { Paragraph, TextRun } = await loadDocx();
  return [new Paragraph({ spacing: { after: 200 }, children: [new TextRun({ text, bold: true, size: 28 })] })];
});

// The paragraph's HTML becomes document paragraphs in the document exporter, which owns that conversion.
export const paragraphDefinition = display('ParagraphField', 'Paragraph', { text: '' }, ParagraphView, undefined);

export const separatorDefinition = display('SeparatorField', 'Separator', {}, SeparatorView, async () => {
  const { Paragraph, TextRun } = await loadDocx();
  return [new Paragraph({ spacing: { before: 200, after: 200 }, children: [new TextRun({ text: '─'.repeat(50), size: 20, color: 'CCCCCC' })] })];
});

export const spacerDefinition = display('SpacerField', 'Spacer', { height: DEFAULT_SPACER_HEIGHT }, SpacerView, async () => {
  const { Paragraph } = await loadDocx();
  return [new Paragraph({ spacing: { after: 400 }, children: [] })];
});

for (const definition of [titleDefinition, subTitleDefinition, paragraphDefinition, separatorDefinition, spacerDefinition]) registerFormElement(definition);
