import { useEffect, useState } from 'react';
import { Loader2 } from 'lucide-react';
import { areaLogger, trackEvent } from '@quillmere/common';
import { DICTIONARY_FAILED } from './dictionaryQuery';

const log = areaLogger('reader');

export interface DictionarySearchProps {
  query: string;
  /** Sends the look-up; the answer's body is read as it arrives. */
  lookUp(query: string, signal: AbortSignal): Promise<Response>;
}

type Shown = { kind: 'waiting' } | { kind: 'text'; text: string } | { kind: 'failed' };

/**
 * One look-up, shown as it streams in. A new query mounts a new search (it is keyed by the
 * query), and leaving stops the reading, so an older answer never shows under a newer word.
 */
export function DictionarySearch({ query, lookUp }: DictionarySearchProps) {
  const [shown, setShown] = useState<Shown>({ kind: 'waiting' });

  useEffect(() => {
    const abort = new AbortController();
    let live = true;
    const read = async () => {
      trackEvent('Webapp/DictionaryUsed', { query });
      const response = await lookUp(query, abort.signal);
      if (!response.ok) throw new Error(`The dictionary answered ${response.status}`);
      if (!response.body) throw new Error('The dictionary sent no answer');
      const reader = response.body.getReader();
      abort.signal.addEventListener('abort', () => void reader.cancel().catch(() => {}));
      const decoder = new TextDecoder();
      let text = '';
      for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
        if (!live) return;
        text += decoder.decode(chunk.value, { stream: true });
        setShown({ kind: 'text', text });
      }
      text += decoder.decode();
      if (!live) return;
      setShown({ kind: 'text', text });
      trackEvent('Webapp/DictionaryResultShown', { query, result: text });
    };
    read().catch((error: unknown) => {
      if (!live) return;
      log.warn('The dictionary look-up failed', error);
      setShown({ kind: 'failed' });
    });
    return () => {
      live = false;
      abort.abort();
    };
  }, [query, lookUp]);

  if (shown.kind === 'waiting') {
    return (
      <div className="qm-flex qm-justify-center qm-py-6">
        <Loader2 role="status" aria-label="Looking it up" className="qm-h-6 qm-w-6 qm-animate-spin qm-text-muted-foreground" />
      </div>
    );
  }
  if (shown.kind === 'failed') {
    return (
      <p role="alert" className="qm-text-sm qm-text-destructive">
        {DICTIONARY_FAILED}
      </p>
    );
  }
  return (
    <div className="qm-max-h-80 qm-overflow-y-auto qm-rounded-md qm-bg-muted qm-p-3" data-testid="dictionary-definition">
      <p className="qm-whitespace-pre-wrap qm-text-sm qm-leading-relaxed">{shown.text}</p>
    </div>
  );
}
