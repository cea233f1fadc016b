import { createRoot } from 'react-dom/client';
import '@quillmere/ui/styles.css';
import { Toaster } from '@quillmere/ui';
import { FeedbackUI } from '@quillmere/feedback-ui';

// The feedback button over a page of one flat colour, so that a screenshot shows what it holds:
// wherever the button or the form stood, the image must show the page's colour. The service's
// origin is set on the window before the page starts.

declare global {
  interface Window {
    __feedbackOrigin?: string;
  }
}

const PAGE_COLOUR = 'rgb(0, 128, 0)';

function Page() {
  return (
    <div id="feedback-page" className="quillmere-ui" style={{ position: 'fixed', inset: 0, zIndex: 1000, background: PAGE_COLOUR }}>
      <FeedbackUI
        userEmail="sam.student@demo-school.test"
        appName="WebApp"
        serviceOrigin={window.__feedbackOrigin}
        getOpenReplaySessionURL={() => 'https://analytics.example.test/events/e1/2026-01-01T00:00:00.000Z'}
      />
      <Toaster />
    </div>
  );
}

const host = document.createElement('div');
host.id = 'feedback-page-root';
document.body.append(host);
createRoot(host).render(<Page />);
document.title = 'ready';
