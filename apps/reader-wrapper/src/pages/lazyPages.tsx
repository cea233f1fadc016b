import { lazy } from 'react';

// The assessment pages load on first visit only. Until they are part of the client each address
// shows a placeholder with its name.
const placeholder = (name: string) =>
  lazy(async () => {
    const { PlaceholderPage } = await import('./PlaceholderPage');
    return { default: () => <PlaceholderPage name={name} /> };
  });

export const StudentReportPage = placeholder('Student Report');
export const AssessmentPreviewPage = placeholder('Assessment Preview');
export const AttemptPage = placeholder('Attempt');
export const AssessmentGradePage = placeholder('Assessment Grading');
export const AssessmentPage = placeholder('Assessment');
