import { Button } from '@quillmere/ui';
import { isVessa } from '@quillmere/vessa-api';
import { Volume2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useReaderBindings } from '../../core/readerBindings';
import { nameOf } from '../language/nameOf';
import { hasModule } from '../modules';
import { useReaderView } from '../ReaderViewProvider';
import type { ColumnReadAloud, ColumnReadAloudOptions } from '../screen/readAloudSeam';
import { ReadAloudBar } from './ReadAloudBar';
import { useReadAloud, type ReadAloudStatus } from './useReadAloud';
import type { PlatformVoice } from './voices';

/** Inside the program the device's voices speak on the device, whatever they report. */
const isLocal = (voice: PlatformVoice) => isVessa() || voice.localService;

const ANNOUNCED: Record<ReadAloudStatus, string> = { playing: 'Reading aloud', paused: 'Reading paused', idle: 'Read aloud stopped' };

/** What a reader-view column shows and does for read aloud: its button, its bar, and the handle's actions. */
export function useColumnReadAloudImpl(options: ColumnReadAloudOptions): ColumnReadAloud {
  const { settings, updateSettings } = useReaderView();
  const { userPermissions } = useReaderBindings();
  const allowed = hasModule(userPermissions, 'TTS');
  const [readIn, setReadIn] = useState('');
  const lang = readIn || options.lang;
  const readAloud = useReadAloud({
    flowRef: options.flowRef,
    scrollRef: options.scrollRef,
    voiceURI: settings.voice,
    rate: settings.rate,
    lang,
    lineFocus: options.lineFocus,
    scrollBy: options.scrollBy,
    onEndOfText: options.onEndOfText,
    privately: options.privately,
    onTrouble: options.onTrouble,
    mixed: readIn === '',
    isLocal,
  });
  const available = allowed && readAloud.available;

  // The state is announced once it changes, not on opening.
  const [announcement, setAnnouncement] = useState('');
  const lastStatus = useRef(readAloud.status);
  useEffect(() => {
    if (lastStatus.current === readAloud.status) return;
    lastStatus.current = readAloud.status;
    setAnnouncement(ANNOUNCED[readAloud.status]);
  }, [readAloud.status]);

  if (!allowed) return { ...readAloud, available: false, button: undefined, bar: undefined, play: () => {}, arm: () => {} };

  const noVoice = readAloud.voicesKnown && !readAloud.available;
  const buttonLabel = noVoice ? `No ${nameOf(lang)} voice on this device` : 'Read aloud';
  const button = (
    <Button
      type="button"
      variant="ghost"
      size="icon"
      aria-label={buttonLabel}
      title={buttonLabel}
      disabled={!readAloud.available}
      aria-pressed={readAloud.active}
      data-tour="readerView.readAloud"
      onClick={() => (readAloud.status === 'playing' ? readAloud.pause() : readAloud.play())}
    >
      <Volume2 aria-hidden />
    </Button>
  );

  const flow = options.flowRef.current;
  const bar = (
    <>
      <div role="status" aria-live="polite" className="qm-sr-only">
        {announcement}
      </div>
      {readAloud.active && (
        <ReadAloudBar
          status={readAloud.status}
          rate={settings.rate}
          voices={readAloud.voices}
          voice={readAloud.voice}
          onPlay={readAloud.play}
          onPause={readAloud.pause}
          onBack={readAloud.back}
          onForward={readAloud.forward}
          onStop={readAloud.stop}
          onRate={(rate) => updateSettings({ rate })}
          onVoice={(voice) => updateSettings({ voice })}
          language={{
            readIn,
            onReadIn: setReadIn,
            text: options.language?.text ?? options.lang,
            textNote: options.language?.note,
            textWhose: options.language?.whose ?? 'The book',
            onText: options.language?.onText,
            codes: options.language?.codes ?? [],
          }}
          extra={
            readAloud.status === 'playing' &&
            !readAloud.following && (
              <Button type="button" size="sm" className="qm-pointer-events-auto qm-rounded-full qm-shadow-md" onClick={readAloud.backToReading}>
                Back to the reading
              </Button>
            )
          }
        />
      )}
      {flow &&
        readAloud.wordRects.length > 0 &&
        createPortal(
          readAloud.wordRects.map((rect, i) => <span key={i} aria-hidden className="qm-rv-word-rect" style={{ left: rect.left, top: rect.top, width: rect.width, height: rect.height }} />),
          flow,
        )}
    </>
  );

  return { ...readAloud, available, button, bar };
}
