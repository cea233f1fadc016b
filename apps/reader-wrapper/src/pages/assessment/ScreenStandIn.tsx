import { ClipboardList } from 'lucide-react';

/** The screens this version of the client does not carry yet, and what each one is for. */
const SCREENS = {
  'student-report': ['Student report', 'The student’s report'],
} as const;

/**
 * Stands where an assessment screen goes. It receives the screen's whole set of props, so that
 * every page already builds what its screen will be handed.
 */
export function ScreenStandIn<P>({ screen }: { screen: keyof typeof SCREENS; props: P }) {
  const [title, what] = SCREENS[screen];
  return (
    <section
      aria-label={title}
      data-testid="assessment-screen"
      data-screen={screen}
      className="qm-flex qm-items-start qm-gap-3 qm-rounded-lg qm-border qm-bg-card qm-p-5 qm-shadow-sm"
    >
      <ClipboardList className="qm-mt-0.5 qm-h-6 qm-w-6 qm-shrink-0 qm-text-primary" aria-hidden />
      <div className="qm-flex qm-flex-col qm-gap-1">
        <h3 className="qm-m-0 qm-text-base qm-font-semibold">{title}</h3>
        <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">{what} is not part of this version of the app yet.</p>
      </div>
    </section>
  );
}
