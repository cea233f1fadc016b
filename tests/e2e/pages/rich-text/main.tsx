import '@quillmere/ui/styles.css';
import { useState, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import {
  BlankEditor,
  HtmlView,
  RichTextEditor,
  SharedEditorProvider,
  SharedToolbar,
} from '@quillmere/assessment-components';

// An assessment page made of the editors: a rich-text question, a fill-in-the-blank sentence
// with two typed blanks and their shared toolbar, the answer shown back through the view, and
// an editor far down the page that starts only when it is scrolled to. What each editor last
// reported is kept on window.__qmEditors for the tests.

interface Reports {
  rich: string[];
  blanks: Record<string, string[]>;
  lazy: string[];
  resets: number;
}

declare global {
  interface Window {
    __qmEditors: Reports;
  }
}

const reports: Reports = { rich: [], blanks: {}, lazy: [], resets: 0 };
window.__qmEditors = reports;

function Question({ number, kind, children, testId }: { number: number; kind: string; children: ReactNode; testId: string }) {
  return (
    <section data-question={testId} className="qm-rounded-lg qm-border qm-border-border qm-bg-card qm-p-5 qm-shadow-sm">
      <div className="qm-mb-3 qm-flex qm-items-center qm-gap-2 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">
        <span className="qm-flex qm-h-6 qm-w-6 qm-items-center qm-justify-center qm-rounded-full qm-bg-primary qm-text-primary-foreground">
          {number}
        </span>
        {kind}
      </div>
      {children}
    </section>
  );
}

function Page() {
  const [richHtml, setRichHtml] = useState('');
  const [richKey, setRichKey] = useState(0);
  return (
    <main className="qm-min-h-full qm-bg-light-200 qm-px-4 qm-py-6 qm-font-sans qm-text-foreground">
      <div className="qm-mx-auto qm-flex qm-max-w-3xl qm-flex-col qm-gap-5">
        <h1 className="qm-text-xl qm-font-semibold qm-text-dark">The water cycle</h1>
        <Question number={1} kind="Rich Text Question" testId="rich">
          <p className="qm-mb-3 qm-text-base">Describe how water moves between the sea, the air and the land.</p>
          <RichTextEditor
            key={richKey}
            namespace="page-rich"
            defaultValue=""
            placeholder="Enter your answer..."
            onChange={(_state, _editor, html) => {
              reports.rich.push(html);
              setRichHtml(html);
            }}
            onReset={() => {
              reports.resets += 1;
              setRichHtml('');
              setRichKey((key) => key + 1);
            }}
          />
        </Question>
        <Question number={2} kind="Fill in the Blank Question" testId="blanks">
          <SharedEditorProvider>
            <SharedToolbar className="qm-mb-4" />
            <p className="qm-text-base qm-leading-9">
              The sun warms the{' '}
              <BlankEditor
                editorId="form-answer-0"
                namespace="page-blank-answer-0"
                placeholder="Enter your answer..."
                lazyInit
                onChange={(_state, _editor, html) => {
                  (reports.blanks['form-answer-0'] ??= []).push(html);
                }}
              />{' '}
              and the water rises as{' '}
              <BlankEditor
                editorId="form-answer-1"
                namespace="page-blank-answer-1"
                placeholder="Enter your answer..."
                lazyInit
                onChange={(_state, _editor, html) => {
                  (reports.blanks['form-answer-1'] ??= []).push(html);
                }}
              />
              .
            </p>
          </SharedEditorProvider>
        </Question>
        <Question number={3} kind="Your answer to question 1" testId="view">
          <HtmlView html={richHtml} fallbackText="<p>No answer provided</p>" className="qm-text-base" />
        </Question>
        <div className="qm-h-[1600px]" aria-hidden />
        <Question number={4} kind="Rich Text Question" testId="lazy">
          <RichTextEditor
            namespace="page-lazy"
            lazyInit
            placeholder="Enter your answer..."
            onChange={(_state, _editor, html) => reports.lazy.push(html)}
          />
        </Question>
      </div>
    </main>
  );
}

// The page brings its own scrolling box, so that it can also stand over a page that does not scroll.
const host = document.createElement('div');
host.id = 'qm-editors-page';
document.body.classList.add('qm-font-sans');
host.style.cssText = 'position: fixed; inset: 0; overflow: auto; z-index: 10;';
document.body.append(host);
createRoot(host).render(<Page />);
