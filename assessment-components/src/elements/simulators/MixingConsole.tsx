import { cn } from '@quillmere/ui';
import { useRef, type KeyboardEvent, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react';
import { channelLevels, faderValue, knobAngle, knobValue, masterLevel, meterSegments, panText, type MixingBoardState, type MixingPart } from './simulatorRules';

const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);

/** A numbered marker on a labelled part. */
export const Callout = ({ number }: { number: number | undefined }) =>
  number === undefined ? null : (
    <span data-callout={number} className="qm-absolute -qm-right-2 -qm-top-2 qm-z-10 qm-flex qm-h-5 qm-w-5 qm-items-center qm-justify-center qm-rounded-full qm-bg-amber-400 qm-text-[11px] qm-font-bold qm-text-slate-950 qm-shadow">
      {number}
    </span>
  );

function Knob({ label, value, min, max, disabled, onChange, text, callout }: { label: string; value: number; min: number; max: number; disabled: boolean; onChange: (value: number) => void; text: string; callout?: number }) {
  const drag = useRef<{ y: number; value: number } | null>(null);
  const onKey = (event: KeyboardEvent) => {
    const step = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[event.key];
    if (step === undefined || disabled) return;
    event.preventDefault();
    onChange(clamp(value + step, min, max));
  };
  return (
    <div className="qm-flex qm-flex-col qm-items-center qm-gap-1">
      <div
        role="slider"
        tabIndex={disabled ? -1 : 0}
        aria-label={label}
        aria-valuemin={min}
        aria-valuemax={max}
        aria-valuenow={value}
        aria-valuetext={text}
        aria-disabled={disabled || undefined}
        onKeyDown={onKey}
        onPointerDown={(event: ReactPointerEvent<HTMLDivElement>) => {
          if (disabled) return;
          event.currentTarget.setPointerCapture?.(event.pointerId);
          drag.current = { y: event.clientY, value };
        }}
        onPointerMove={(event) => {
          if (drag.current) onChange(knobValue(drag.current.value, drag.current.y - event.clientY, min, max));
        }}
        onPointerUp={() => (drag.current = null)}
        onPointerCancel={() => (drag.current = null)}
        className={cn('qm-relative qm-h-11 qm-w-11 qm-touch-none qm-rounded-full qm-border-2 qm-border-slate-500 qm-bg-gradient-to-b qm-from-slate-600 qm-to-slate-800 qm-shadow-inner focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-amber-400', disabled ? 'qm-opacity-80' : 'qm-cursor-ns-resize')}
      >
        <span className="qm-absolute qm-left-1/2 qm-top-1 qm-h-4 qm-w-0.5 qm-origin-[50%_18px] qm--translate-x-1/2 qm-rounded qm-bg-amber-300" style={{ transform: `translateX(-50%) rotate(${knobAngle(value, min, max)}deg)` }} />
        <Callout number={callout} />
      </div>
      <span className="qm-text-[10px] qm-font-semibold qm-uppercase qm-tracking-wider qm-text-slate-300">{label.split(' ')[0]}</span>
      <span className="qm-text-[11px] qm-tabular-nums qm-text-amber-200">{text}</span>
    </div>
  );
}

function Meter({ level, callout, label }: { level: number; callout?: number; label: string }) {
  const { lit, colours } = meterSegments(level);
  const colour = { green: 'qm-bg-emerald-400', amber: 'qm-bg-amber-400', red: 'qm-bg-red-500' };
  return (
    <div role="meter" aria-label={label} aria-valuemin={0} aria-valuemax={100} aria-valuenow={level} data-lit={lit} className="qm-relative qm-flex qm-h-28 qm-w-3 qm-flex-col-reverse qm-gap-0.5 qm-rounded-sm qm-bg-slate-950 qm-p-0.5">
      {colours.map((tone, index) => (
        <span key={index} className={cn('qm-flex-1 qm-rounded-[1px]', index < lit ? colour[tone] : 'qm-bg-slate-700')} />
      ))}
      <Callout number={callout} />
    </div>
  );
}

function Fader({ label, value, disabled, onChange, callout }: { label: string; value: number; disabled: boolean; onChange: (value: number) => void; callout?: number }) {
  const track = useRef<HTMLDivElement>(null);
  const pressed = useRef(false);
  const follow = (event: ReactPointerEvent) => {
    const box = track.current?.getBoundingClientRect();
    if (box) onChange(faderValue(box.bottom, event.clientY, box.height));
  };
  const onKey = (event: KeyboardEvent) => {
    const step = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1, PageUp: 10, PageDown: -10 }[event.key];
    if (step === undefined || disabled) return;
    event.preventDefault();
    onChange(clamp(value + step, 0, 100));
  };
  return (
    <div className="qm-relative qm-flex qm-items-stretch qm-gap-1">
      <div className="qm-flex qm-h-32 qm-flex-col qm-justify-between qm-text-[9px] qm-leading-none qm-text-slate-400" aria-hidden>
        {[100, 75, 50, 25, 0].map((mark) => (
          <span key={mark}>{mark}</span>
        ))}
      </div>
      <div
        ref={track}
        role="slider"
        tabIndex={disabled ? -1 : 0}
        aria-label={label}
        aria-orientation="vertical"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={value}
        aria-disabled={disabled || undefined}
        onKeyDown={onKey}
        onPointerDown={(event) => {
          if (disabled) return;
          event.currentTarget.setPointerCapture?.(event.pointerId);
          pressed.current = true;
          follow(event);
        }}
        onPointerMove={(event) => pressed.current && follow(event)}
        onPointerUp={() => (pressed.current = false)}
        onPointerCancel={() => (pressed.current = false)}
        className={cn('qm-relative qm-h-32 qm-w-6 qm-touch-none qm-rounded focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-amber-400', !disabled && 'qm-cursor-ns-resize')}
      >
        <span className="qm-absolute qm-inset-y-0 qm-left-1/2 qm-w-1 qm--translate-x-1/2 qm-rounded qm-bg-slate-950" />
        <span className="qm-absolute qm-left-0 qm-h-3 qm-w-6 qm-translate-y-1/2 qm-rounded-sm qm-border qm-border-slate-300 qm-bg-slate-200 qm-shadow" style={{ bottom: `${value}%` }} />
        <Callout number={callout} />
      </div>
    </div>
  );
}

export interface MixingConsoleProps {
  board: MixingBoardState;
  names: readonly string[];
  disabled: boolean;
  onChange?: (board: MixingBoardState) => void;
  /** Numbered markers on the first channel's parts and the master fader. */
  callouts?: Partial<Record<MixingPart, number>>;
}

/** The console: a strip per channel, then the master strip. */
export function MixingConsole({ board, names, disabled, onChange, callouts = {} }: MixingConsoleProps) {
  const levels = channelLevels(board);
  const master = masterLevel(board);
  const off = disabled || !onChange;
  const setChannel = (index: number, change: Partial<MixingBoardState['channels'][number]>) =>
    onChange?.({ ...board, channels: board.channels.map((channel, at) => (at === index ? { ...channel, ...change } : channel)) });
  const first = (part: MixingPart, index: number) => (index === 0 ? callouts[part] : undefined);
  const button = (on: boolean, tone: string) => cn('qm-relative qm-w-12 qm-rounded qm-border qm-py-1 qm-text-[10px] qm-font-bold qm-tracking-wider', on ? tone : 'qm-border-slate-600 qm-bg-slate-700 qm-text-slate-300', !off && 'hover:qm-brightness-110');
  const strip = (children: ReactNode, key: string) => (
    <div key={key} className="qm-flex qm-w-20 qm-shrink-0 qm-flex-col qm-items-center qm-gap-2 qm-rounded-md qm-bg-slate-800 qm-px-1.5 qm-py-2">
      {children}
    </div>
  );
  return (
    <div data-mixing-console="" className="qm-max-w-full qm-overflow-x-auto qm-rounded-xl qm-bg-slate-900 qm-p-3 qm-text-slate-100 qm-shadow-inner">
      <div className="qm-mb-2 qm-flex qm-items-baseline qm-justify-between qm-border-b qm-border-slate-700 qm-pb-1">
        <span className="qm-text-sm qm-font-bold qm-tracking-wider qm-text-amber-300">QM-2400</span>
        <span className="qm-text-[10px] qm-font-semibold qm-tracking-[0.3em] qm-text-slate-400">STUDIO CONSOLE</span>
      </div>
      <div className="qm-flex qm-gap-2">
        {board.channels.map((channel, index) =>
          strip(
            <>
              <Knob label={`Gain ${names[index]}`} value={channel.gain} min={0} max={100} text={String(channel.gain)} disabled={off} onChange={(gain) => setChannel(index, { gain })} callout={first('gain', index)} />
              <Knob label={`Pan ${names[index]}`} value={channel.pan} min={-50} max={50} text={panText(channel.pan)} disabled={off} onChange={(pan) => setChannel(index, { pan })} callout={first('pan', index)} />
              <button type="button" aria-pressed={channel.mute} aria-label={`Mute ${names[index]}`} disabled={off} onClick={() => setChannel(index, { mute: !channel.mute })} className={button(channel.mute, 'qm-border-red-400 qm-bg-red-500 qm-text-white')}>
                MUTE
                <Callout number={first('mute', index)} />
              </button>
              <button type="button" aria-pressed={channel.solo} aria-label={`Solo ${names[index]}`} disabled={off} onClick={() => setChannel(index, { solo: !channel.solo })} className={button(channel.solo, 'qm-border-amber-300 qm-bg-amber-400 qm-text-slate-950')}>
                SOLO
                <Callout number={first('solo', index)} />
              </button>
              <div className="qm-flex qm-items-end qm-gap-1.5">
                <Meter level={levels[index]} label={`Level ${names[index]}`} callout={first('meter', index)} />
                <Fader label={`Fader ${names[index]}`} value={channel.fader} disabled={off} onChange={(fader) => setChannel(index, { fader })} callout={first('fader', index)} />
              </div>
              <span className="qm-w-full qm-truncate qm-rounded qm-bg-slate-950 qm-px-1 qm-py-0.5 qm-text-center qm-text-[11px] qm-font-medium">{names[index]}</span>
            </>,
            `channel-${index}`,
          ),
        )}
        {strip(
          <>
            <span className="qm-text-[11px] qm-font-bold qm-tracking-widest qm-text-amber-300">MASTER</span>
            <div className="qm-flex qm-gap-1">
              <Meter level={master} label="Master level left" />
              <Meter level={master} label="Master level right" />
            </div>
            <Fader label="Master fader" value={board.master} disabled={off} onChange={(value) => onChange?.({ ...board, master: value })} callout={callouts.master} />
            <span className="qm-text-[11px] qm-font-medium qm-text-slate-300">Main Mix</span>
          </>,
          'master',
        )}
      </div>
    </div>
  );
}
