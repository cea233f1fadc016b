import { forwardRef, useEffect, useRef, useState, type ComponentPropsWithoutRef, type ReactNode, type SyntheticEvent } from 'react';
import {
  desktopAppLink,
  desktopAppName,
  offersDesktopApp,
  readOpenInAppChoice,
  readOpenInAppDismissed,
  writeOpenInAppChoice,
  writeOpenInAppDismissed,
} from './openInApp';

export const OPENING_HIDES_AFTER_MS = 10000;

type Card = 'ask' | 'app' | 'browser' | 'opening';

/** Hands the current address to the desktop program; the browser stays on the page when it is not installed. */
function openDesktopApp(): void {
  window.location.href = desktopAppLink(window.location.host, window.location.pathname, window.location.search);
}

function firstCard(): Card | undefined {
  if (!offersDesktopApp() || readOpenInAppDismissed()) return undefined;
  const choice = readOpenInAppChoice();
  return choice === 'app' ? 'opening' : choice === 'ask' ? 'ask' : undefined;
}

const settingsNote = (
  <>
    You can change this any time in <strong>Settings</strong>, from the account menu.
  </>
);

type Kind = 'primary' | 'outline' | 'ghost';

// The package sits below the UI kit, so the card draws its own few buttons in the kit's colours.
const CardButton = forwardRef<HTMLButtonElement, ComponentPropsWithoutRef<'button'> & { kind?: Kind }>(function CardButton({ kind = 'primary', className, ...rest }, ref) {
  return <button ref={ref} type="button" className={`qm-open-app-button qm-open-app-${kind}${className ? ` ${className}` : ''}`} {...rest} />;
});

// Presses and focus inside the card stay with it, so a modal panel behind it stays open.
const keep = (event: SyntheticEvent) => event.stopPropagation();

/** Offers the desktop program in a computer's browser, once signed in. */
export function OpenInAppPrompt() {
  const [card, setCard] = useState<Card | undefined>(firstCard);
  const opened = useRef(false);
  const ok = useRef<HTMLButtonElement>(null);
  const name = desktopAppName(window.location.host);

  useEffect(() => {
    // A stored "open every time" opens the program once, on load only.
    if (card === 'opening' && !opened.current) {
      opened.current = true;
      openDesktopApp();
    }
    if (card === 'opening') {
      const timer = setTimeout(() => setCard(undefined), OPENING_HIDES_AFTER_MS);
      return () => clearTimeout(timer);
    }
    if (card === 'app' || card === 'browser') ok.current?.focus();
    return undefined;
  }, [card]);

  if (!card) return null;
  const notNow = () => {
    writeOpenInAppDismissed();
    setCard(undefined);
  };
  const never = () => {
    writeOpenInAppChoice('never');
    setCard('browser');
  };
  const close = card === 'ask' || card === 'opening' ? notNow : () => setCard(undefined);
  let title: string;
  let text: ReactNode;
  let actions: ReactNode;
  if (card === 'ask') {
    title = `Open in the ${name} desktop app?`;
    text = `If you have the ${name} app installed, you can read your books there, offline too.`;
    actions = (
      <>
        <CardButton kind="ghost" onClick={never}>
          Don’t ask again
        </CardButton>
        <span className="qm-open-app-spacer" />
        <CardButton kind="outline" onClick={notNow}>
          Not now
        </CardButton>
        <CardButton
          onClick={() => {
            writeOpenInAppChoice('app');
            openDesktopApp();
            setCard('app');
          }}
        >
          Open app
        </CardButton>
      </>
    );
  } else if (card === 'app') {
    title = `Opening the ${name} desktop app`;
    text = (
      <>
        From now on, the {name} desktop app will open automatically on this computer. If your browser asks, tick <strong>Always allow</strong> so it opens straight away.{' '}
        {settingsNote}
      </>
    );
  } else if (card === 'browser') {
    title = 'Staying in the browser';
    text = <>The desktop app won’t open, and you won’t be asked again on this computer. {settingsNote}</>;
  } else {
    title = `Opening the ${name} desktop app…`;
    text = `This computer is set to open the ${name} desktop app automatically. If nothing happens, you may not have it installed.`;
    actions = (
      <>
        <CardButton kind="ghost" onClick={never}>
          Don’t open it again
        </CardButton>
        <span className="qm-open-app-spacer" />
        <CardButton kind="outline" onClick={notNow}>
          Stay in the browser
        </CardButton>
      </>
    );
  }
  if (card === 'app' || card === 'browser') {
    actions = (
      <>
        <span className="qm-open-app-spacer" />
        <CardButton ref={ok} onClick={() => setCard(undefined)}>
          OK
        </CardButton>
      </>
    );
  }
  return (
    <section
      className="qm-open-app quillmere-ui"
      role="dialog"
      aria-labelledby="qm-open-app-title"
      data-first-visit-prompt=""
      data-hide-tour-help=""
      data-card={card}
      onPointerDown={keep}
      onMouseDown={keep}
      onClick={keep}
      onFocus={keep}
      onBlur={keep}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Escape') close();
      }}
    >
      <div className="qm-open-app-head">
        <h2 id="qm-open-app-title">{title}</h2>
        <button type="button" className="qm-open-app-close" aria-label="Close" onClick={close}>
          ×
        </button>
      </div>
      <p>{text}</p>
      <div className="qm-open-app-actions">{actions}</div>
    </section>
  );
}
