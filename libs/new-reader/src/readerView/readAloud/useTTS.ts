import { areaLogger, trackEvent } from '@quillmere/common';
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDocumentWithExtras } from '../../core/DocumentWithExtrasContext';
import { useEpubDocument } from '../../epub/EpubDocumentContext';
import { epubLanguage } from '../language/bookLanguage';
import { useBookLanguage } from '../language/useBookLanguage';
import { useReaderView } from '../ReaderViewProvider';
import { findWholeText } from '../text/findText';
import { loadPageBlocks, type PdfTextDocument } from '../text/pdfText';
import { createCloudSpeech } from './cloudSpeech';
import { createDeviceSpeech } from './deviceSpeech';
import { speakPassage } from './passage';
import { cloudVoicesQuery, fetchSentence, useCloudVoices } from './queries';
import { useSpeechClient } from './speechContext';
import { READ_ALOUD_STARTED } from './useReadAloud';
import { allVoices, bestDeviceVoice, chosenVoice, cloudVoice, cloudVoicesFor, deviceVoice, voicesFor, type ReadAloudVoice } from './voices';

const log = areaLogger('listen');
let listeners = 0;

/** A page's text as reader view rebuilds it, paragraphs joined with line breaks so no sentence runs across two. */
async function pageText(doc: PdfTextDocument, page: number): Promise<string> {
  const blocks = await loadPageBlocks(doc, page);
  return blocks.map((b) => b.runs.map((r) => r.text).join('')).join('\n');
}

/**
 * Listen: speaks a selection with read aloud's voices. On a PDF the selection is found in its
 * page's rebuilt text, so a cloud voice asks for whole sentences and meets read aloud's cache.
 */
export function useTTS({ disabled, text, page }: { disabled: boolean; text: string; page?: number }) {
  const { settings } = useReaderView();
  const { pdfDocument, type } = useDocumentWithExtras();
  // An EPUB is read in its own tagged language, as reader view reads it.
  const epub = useEpubDocument();
  const { lang } = useBookLanguage(type === 'EPUB' ? epubLanguage(epub?.book as never) : undefined);
  const queryClient = useQueryClient();
  const client = useSpeechClient();
  const clientRef = useRef(client);
  clientRef.current = client;
  const engines = useMemo(
    () => ({
      cloud: createCloudSpeech((t, voiceId, privately) => fetchSentence(queryClient, clientRef.current, t, voiceId, privately)),
      device: createDeviceSpeech(),
    }),
    // Made once for the hook's life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );
  const id = useMemo(() => `listen-${++listeners}`, []);
  const cloud = useCloudVoices(lang, !disabled);
  const [playingAudio, setPlaying] = useState(false);
  const cancel = useRef<(() => void) | undefined>(undefined);

  const handleStopAudio = useCallback(() => {
    cancel.current?.();
    cancel.current = undefined;
    setPlaying(false);
  }, []);

  const handleListen = async () => {
    trackEvent('Webapp/TextToSpeachUsed', { page });
    window.dispatchEvent(new CustomEvent(READ_ALOUD_STARTED, { detail: id }));
    engines.cloud.unlock();
    handleStopAudio();
    const voices = allVoices(cloud, engines.device.voices(), lang, (v) => v.localService);
    const voice = chosenVoice(voices, settings.voice);
    if (!voice) return;
    let whole = text;
    let range = { start: 0, end: text.length };
    if (type === 'PDF' && pdfDocument && page !== undefined) {
      const pageWhole = await pageText(pdfDocument as unknown as PdfTextDocument, page).catch(() => undefined);
      const found = pageWhole ? findWholeText(pageWhole, text) : null;
      if (pageWhole && found) {
        whole = pageWhole;
        range = found;
      }
    }
    setPlaying(true);
    const voiceOf = async (other: string, kind: 'cloud' | 'device'): Promise<ReadAloudVoice | undefined> => {
      if (kind === 'cloud') {
        const theirs = await queryClient.fetchQuery(cloudVoicesQuery(clientRef.current, other)).catch(() => []);
        const first = cloudVoicesFor(theirs, other)[0];
        if (first) return cloudVoice(first);
      }
      const device = voicesFor(engines.device.voices(), other)[0];
      return device ? deviceVoice(device, device.localService) : undefined;
    };
    cancel.current = speakPassage(whole, {
      range,
      lang,
      rate: settings.rate,
      voice,
      fallback: bestDeviceVoice(voices),
      voiceOf,
      cloud: engines.cloud,
      device: engines.device,
      onEnd: () => setPlaying(false),
      onError: (error) => {
        log.warn('Listen failed:', error);
        setPlaying(false);
      },
    });
  };

  // A new selection, another reader starting, or the component going away stops Listen.
  useEffect(() => handleStopAudio, [text, handleStopAudio]);
  useEffect(() => {
    const onStarted = (event: Event) => {
      if ((event as CustomEvent).detail !== id) handleStopAudio();
    };
    window.addEventListener(READ_ALOUD_STARTED, onStarted);
    return () => window.removeEventListener(READ_ALOUD_STARTED, onStarted);
  }, [id, handleStopAudio]);

  return { handleListen: disabled || text.trim() === '' ? undefined : () => void handleListen(), handleStopAudio, playingAudio };
}
