import { createRoot } from 'react-dom/client';
import '@quillmere/ui/styles.css';
import { registerTourPieces, TourProvider, useTour, useTourHost, type TourPiece } from '@quillmere/tour';

// Targets placed so that the card must take each side in turn: one near the top (card below),
// one near the bottom (card above), a tall one at the left (card right) and at the right (card
// left). The mover slides when the page is told to, so the cut-out can be seen following it.
const step = (id: string, target: string) => ({ id, title: `Step ${id}`, body: `The card for ${id}.`, target });
const piece: TourPiece = {
  id: 'demo',
  area: 'library',
  version: 1,
  title: 'Demo',
  steps: [step('mover', 'demo.mover'), step('top', 'demo.bottom'), step('right', 'demo.left'), step('left', 'demo.right'), step('bottom', 'demo.top')],
};
registerTourPieces([piece]);

const box = (style: React.CSSProperties) => ({ position: 'fixed' as const, background: '#cde', border: '1px solid #89a', ...style });

function Page() {
  useTourHost('library', {});
  const tour = useTour();
  return (
    <>
      <button type="button" id="start" onClick={() => {
          document.body.dataset.presses = String(Number(document.body.dataset.presses ?? 0) + 1);
          tour.start('demo');
        }} style={{ position: 'fixed', left: 700, top: 400 }}>
        Start
      </button>
      <div data-tour="demo.mover" id="mover" style={box({ left: 200, top: 120, width: 120, height: 40, transition: 'left 0.4s linear' })} />
      <div data-tour="demo.top" style={box({ left: 460, top: 20, width: 100, height: 30 })} />
      <div data-tour="demo.bottom" style={box({ left: 460, top: 640, width: 100, height: 30 })} />
      <div data-tour="demo.left" style={box({ left: 20, top: 40, width: 120, height: 620 })} />
      <div data-tour="demo.right" style={box({ left: 880, top: 40, width: 120, height: 620 })} />
    </>
  );
}

const context = { role: 'Student', has: () => false, platform: 'web' as const, width: 'desktop' as const, online: true };

createRoot(document.body.appendChild(document.createElement('div'))).render(
  <TourProvider userId="pupil" context={context} remoteLoaded >
    <Page />
  </TourProvider>,
);
