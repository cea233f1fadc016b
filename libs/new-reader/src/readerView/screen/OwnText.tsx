import { Button } from '@quillmere/ui';
import { forwardRef, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { isAppleDevice } from './platformKeys';
import { anyGrammarAid } from '../grammar/GrammarButton';
import { detectLang } from '../language/detect';
import { deviceLang } from '../language/tags';
import { ownTextParagraphs, readOwnText, writeOwnText, type OwnTextRecord } from '../ownText';
import { useReaderView } from '../ReaderViewProvider';
import { ReaderColumn, type ReaderColumnHandle } from './ReaderColumn';

/** The own text's language: the reader's choice, else the detector's, else the device's. */
export function ownTextLanguage(record: OwnTextRecord): { lang: string; note?: 'detected' | 'a guess' } {
  if (record.lang) return { lang: record.lang };
  const detected = detectLang(record.text);
  if (detected) return { lang: detected.lang, note: detected.sure ? 'detected' : 'a guess' };
  return { lang: deviceLang(), note: 'a guess' };
}

/**
 * "Use your own text": a blank document to type or paste any text into and use reader view's
 * tools on. Kept for the browser session, per user; sent privately to the services.
 */
export const OwnText = forwardRef<
  ReaderColumnHandle,
  { userId?: string; controls: boolean; inUse: boolean; onUse(): void; buttons?: React.ReactNode; closeLabel?: string; onClose?(): void }
>(function OwnText({ userId, controls, inUse, onUse, buttons, closeLabel, onClose }, ref) {
  const { settings } = useReaderView();
  const [record, setRecord] = useState<OwnTextRecord>(() => readOwnText(userId));
  const [writing, setWriting] = useState(() => record.text.trim() === '');
  const area = useRef<HTMLTextAreaElement>(null);

  // Another user signing in within the same tab gets that user's own text.
  const shownUser = useRef(userId);
  useEffect(() => {
    if (shownUser.current === userId) return;
    shownUser.current = userId;
    const next = readOwnText(userId);
    setRecord(next);
    setWriting(next.text.trim() === '');
  }, [userId]);

  const save = (next: OwnTextRecord) => {
    setRecord(next);
    writeOwnText(userId, next);
  };

  const empty = record.text.trim() === '';
  const read = () => {
    if (!empty) setWriting(false);
  };

  // Turning on a translation or a grammar aid while writing switches to reading.
  const aids = anyGrammarAid(settings) || settings.showTranslation;
  const aidsBefore = useRef(aids);
  useEffect(() => {
    if (aids && !aidsBefore.current && writing) read();
    aidsBefore.current = aids;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [aids]);

  // Opening puts the caret at the end; the area grows with its content.
  useEffect(() => {
    const field = area.current;
    if (!writing || !field) return;
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
  }, [writing]);
  useLayoutEffect(() => {
    const field = area.current;
    if (!field) return;
    field.style.height = 'auto';
    field.style.height = `${field.scrollHeight}px`;
  }, [record.text, writing, settings.textSize, settings.lineSpacing, settings.font]);

  const items = useMemo(() => ownTextParagraphs(record.text), [record.text]);
  const language = ownTextLanguage(record);
  const shortcut = isAppleDevice() ? '⌘ + Enter' : 'Ctrl + Enter';

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      read();
    }
  };

  const editor = (
    <div className="qm-flex qm-flex-col qm-gap-3">
      <textarea
        ref={area}
        className="qm-rv-own"
        aria-label="Your text"
        placeholder={'Type or paste any text here, and use the tools on it.\n\nLeave a blank line between paragraphs.'}
        value={record.text}
        rows={6}
        onChange={(event) => {
          const text = event.target.value;
          // Clearing the text also forgets the language chosen for it.
          save(text.trim() === '' ? { text } : { ...record, text });
        }}
        onKeyDown={onKeyDown}
      />
      <p className="qm-rv-note qm-m-0 qm-text-sm">Read aloud and translation send your text to the app’s voice and translation services. They don’t keep it.</p>
      <div>
        <Button type="button" size="sm" disabled={empty} onClick={read} aria-keyshortcuts={isAppleDevice() ? 'Meta+Enter' : 'Control+Enter'}>
          Done editing <span className="qm-ml-2 qm-text-xs qm-opacity-80">{shortcut}</span>
        </Button>
      </div>
    </div>
  );

  return (
    <ReaderColumn
      ref={ref}
      items={items}
      textLang={language.lang}
      textLangNote={language.note}
      textWhose="Your text"
      onTextLangChange={(lang) => save({ ...record, lang })}
      pageKey="own-text"
      labelOf={() => '1'}
      label="Your text"
      scope="the text"
      controls={controls}
      privateText
      inUse={inUse}
      onUse={onUse}
      buttons={buttons}
      closeLabel={closeLabel}
      onClose={onClose}
      className="qm-rv-own-column"
      writing={writing ? { editor, onRead: read, empty } : undefined}
      onTextDoubleClick={() => {
        window.getSelection()?.removeAllRanges();
        setWriting(true);
      }}
      before={
        !writing ? (
          <div className="qm-mb-4 qm-flex">
            <Button type="button" variant="outline" size="sm" onClick={() => setWriting(true)}>
              Edit the text
            </Button>
          </div>
        ) : undefined
      }
    />
  );
});
