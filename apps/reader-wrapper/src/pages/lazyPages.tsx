import { lazy } from 'react';

// The assessment pages load on first visit of an assessment address only.
const page = <K extends keyof typeof import('./assessment/pages')>(name: K) =>
  lazy(async () => {
    const pages = await import('./assessment/pages');
    return { default: pages[name] };
  });

export const StudentReportPage = page('StudentReportPage');
export const AssessmentPreviewPage = page('AssessmentPreviewPage');
export const AttemptPage = page('AttemptPage');
export const AssessmentGradePage = page('AssessmentGradePage');
export const AssessmentPage = page('AssessmentPage');
