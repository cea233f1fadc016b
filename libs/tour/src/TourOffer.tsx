import { Button } from '@quillmere/ui';
import { useEffect, useState } from 'react';
import { readNotNow, writeNotNow } from './state';
import { useTourInternals } from './tourContext';

export interface TourChoice {
  run: string;
  title: string;
  description: string;
}

const PROMPT = '[data-first-visit-prompt]';

function usePromptShowing(): boolean {
  const [showing, setShowing] = useState(() => !!document.querySelector(PROMPT));
  useEffect(() => {
    const check = () => setShowing(!!document.querySelector(PROMPT));
    const observer = new MutationObserver(check);
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-first-visit-prompt'] });
    check();
    return () => observer.disconnect();
  }, []);
  return showing;
}

/** The first-visit question "Take a quick tour?", with one or more tours to pick from. */
export function TourOffer({ choices, when = true }: { choices: readonly TourChoice[]; when?: boolean }) {
  const tour = useTourInternals();
  const prompt = usePromptShowing();
  const [notNow, setNotNow] = useState(readNotNow);
  const runnable = choices.filter((choice) => tour.canRun(choice.run));
  if (!when || !tour.synced || notNow || tour.running || tour.state.offer || prompt || !runnable.length) return null;
  const several = runnable.length > 1;
  return (
    <section className="qm-tour-offer" role="dialog" aria-labelledby="qm-tour-offer-title" data-tour-ui="offer">
      <h2 id="qm-tour-offer-title" className="qm-tour-title">
        Take a quick tour?
      </h2>
      <p className="qm-tour-body">
        {several
          ? 'A minute or two, pointing things out on the screen. Pick one: the other is there later from the ? tab on the right edge of the screen.'
          : 'A minute or two, pointing things out on the screen. You can take it again later from the ? tab on the right edge of the screen.'}
      </p>
      <div className="qm-tour-choices">
        {runnable.map((choice) => (
          <button
            key={choice.run}
            type="button"
            className="qm-tour-choice"
            onClick={() => {
              tour.answerOffer('started');
              tour.start(choice.run);
            }}
          >
            <span className="qm-tour-list-title">{choice.title}</span>
            <span className="qm-tour-list-description">{choice.description}</span>
          </button>
        ))}
      </div>
      <div className="qm-tour-buttons">
        <Button size="sm" variant="ghost" onClick={() => tour.answerOffer('never')}>
          Don&apos;t show again
        </Button>
        <span className="qm-tour-spacer" />
        <Button
          size="sm"
          variant="outline"
          onClick={() => {
            writeNotNow();
            setNotNow(true);
          }}
        >
          Not now
        </Button>
      </div>
    </section>
  );
}
