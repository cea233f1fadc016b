import '@quillmere/ui/styles.css';
import { HTMLAnnotationEditor, HTMLAnnotationViewer } from '@quillmere/annotations';
import type { HTMLAnnotation } from '@quillmere/data';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';

// A rich note open in its form, as the item bar's Edit opens it, with the saved note shown back
// through the viewer. The notes the form saved are kept on window.__qmNotes for the tests.

declare global {
  interface Window {
    __qmNotes: HTMLAnnotation[];
  }
}
window.__qmNotes = [];

// Only the fields the form reads; the rest of a stored record does not matter here.
const start = {
  _id: 'note-1',
  type: 'HTML',
  data: {
    rect: { x: 40, y: 60, width: 260, height: 160 },
    variant: 'Embedded',
    html: '<p>The <b>water cycle</b> moves water between the sea, the air and the land.</p><ul><li>Evaporation</li><li>Condensation</li></ul>',
  },
} as unknown as HTMLAnnotation;

function Page() {
  const [saved, setSaved] = useState<HTMLAnnotation | null>(null);
  return (
    <main className="quillmere-ui-reset qm-min-h-full qm-bg-light-200 qm-px-4 qm-py-6 qm-font-sans qm-text-foreground">
      <div className="qm-mx-auto qm-flex qm-max-w-3xl qm-flex-col qm-gap-5">
        <section className="qm-rounded-lg qm-border qm-border-border qm-bg-card qm-p-5 qm-shadow-lg" aria-label="Edit note">
          <h1 className="qm-mb-4 qm-text-lg qm-font-semibold">Edit note</h1>
          <HTMLAnnotationEditor
            annotation={start}
            onCancel={() => setSaved(null)}
            onChange={(note) => {
              window.__qmNotes.push(note);
              setSaved(note);
            }}
          />
        </section>
        {saved && (
          <section data-saved-note="" className="qm-rounded-lg qm-border qm-border-border qm-bg-card qm-p-5" aria-label="Saved note">
            <h2 className="qm-mb-3 qm-text-sm qm-font-semibold qm-text-muted-foreground">On the page</h2>
            <HTMLAnnotationViewer data={saved.data} width={360} height={200} scale={1} />
          </section>
        )}
      </div>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(<Page />);
