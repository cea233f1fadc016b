import { createRoot } from 'react-dom/client';
import '@quillmere/ui/styles.css';
import '@quillmere/common/open-in-app.css';
import { OpenInAppPrompt } from '@quillmere/common';
import { registerTourPieces, TourHelp, TourOffer, TourProvider, useTourHost } from '@quillmere/tour';

// The prompt as the frame shows it once signed in, with the tours' help tab and first-visit
// offer beside it, both of which must wait while a prompt card shows.
registerTourPieces([{ id: 'demo', area: 'library', version: 1, title: 'Demo', steps: [{ id: 'one', title: 'One', body: 'The first.', ifMissing: 'centre' }] }]);

function Area() {
  useTourHost('library', {});
  return null;
}

const context = { role: 'Student', has: () => false, platform: 'web' as const, width: 'desktop' as const, online: true };

createRoot(document.body.appendChild(document.createElement('div'))).render(
  <TourProvider userId="pupil" context={context} remoteLoaded pageTours={[{ area: 'library', run: 'demo', label: 'Tour of My clouds' }]}>
    <Area />
    <TourHelp />
    <TourOffer choices={[{ run: 'demo', title: 'Demo', description: 'A short one.' }]} />
    <OpenInAppPrompt />
  </TourProvider>,
);
