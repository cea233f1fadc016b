/**
 * The rules of the two instrument simulators, apart from their drawing: settings read over
 * their defaults, the console's levels and controls, the sailing rose's bearings, and the tasks.
 */

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);
const commaList = (text: unknown) => (typeof text === 'string' ? text.split(',').map((part) => part.trim()) : []);

/** Labels for a drop-down: each once, sorted by the locale's comparison. */
export const labelChoices = (labels: readonly string[]) => [...new Set(labels.filter((label) => label.trim() !== ''))].sort((a, b) => a.localeCompare(b));

// ---- Mixing board ----

export const MIXING_PARTS = {
  gain: 'Gain knob',
  pan: 'Pan knob',
  mute: 'Mute button',
  solo: 'Solo button',
  fader: 'Channel fader',
  meter: 'Level meter',
  master: 'Master fader',
} as const;
export type MixingPart = keyof typeof MIXING_PARTS;
export type MixingControl = 'gain' | 'pan' | 'mute' | 'solo' | 'fader' | 'master';

export interface MixingTask {
  id: string;
  control: MixingControl;
  channel: number;
  target: number;
  tolerance: number;
  instruction?: string;
}

export interface MixingSettings {
  mode: 'label' | 'adjust';
  channelCount: number;
  channelNames: string[];
  labelParts: MixingPart[];
  distractors: string[];
  tasks: MixingTask[];
  showTaskProgress: boolean;
}

export interface ChannelState {
  gain: number;
  pan: number;
  mute: boolean;
  solo: boolean;
  fader: number;
}

export interface MixingBoardState {
  channels: ChannelState[];
  master: number;
}

const CONTROLS: readonly MixingControl[] = ['gain', 'pan', 'mute', 'solo', 'fader', 'master'];
const DEFAULT_PARTS: MixingPart[] = ['gain', 'pan', 'mute', 'fader', 'master'];

function readMixingTask(raw: unknown, index: number): MixingTask | undefined {
  if (!isObject(raw) || !CONTROLS.includes(raw.control as MixingControl)) return undefined;
  return {
    id: typeof raw.id === 'string' || isNumber(raw.id) ? String(raw.id) : `task-${index + 1}`,
    control: raw.control as MixingControl,
    channel: isNumber(raw.channel) ? Math.max(0, Math.floor(raw.channel)) : 0,
    target: isNumber(raw.target) ? raw.target : 0,
    tolerance: isNumber(raw.tolerance) ? Math.max(0, raw.tolerance) : 0,
    instruction: typeof raw.instruction === 'string' ? raw.instruction : undefined,
  };
}

/** The mixing board's settings, read over their defaults so partial or older elements work. */
export function mixingSettingsOf(attributes: Record<string, unknown>): MixingSettings {
  const count = isNumber(attributes.channelCount) && attributes.channelCount !== 0 ? clamp(Math.round(attributes.channelCount), 2, 8) : 4;
  const names = commaList(typeof attributes.channelNames === 'string' ? attributes.channelNames : 'Vocals, Guitar, Bass, Drums');
  const parts = Array.isArray(attributes.labelParts) ? attributes.labelParts.filter((part): part is MixingPart => typeof part === 'string' && part in MIXING_PARTS) : DEFAULT_PARTS;
  return {
    mode: attributes.mode === 'adjust' ? 'adjust' : 'label',
    channelCount: count,
    channelNames: Array.from({ length: count }, (_, index) => names[index] || `CH ${index + 1}`),
    labelParts: [...new Set(parts)],
    distractors: commaList(attributes.distractors).filter(Boolean),
    tasks: (Array.isArray(attributes.tasks) ? attributes.tasks : []).map(readMixingTask).filter((task): task is MixingTask => task !== undefined),
    showTaskProgress: attributes.showTaskProgress !== false,
  };
}

export const defaultChannel = (): ChannelState => ({ gain: 50, pan: 0, mute: false, solo: false, fader: 70 });

/** A stored console read over the defaults, channel by channel; the master only when numeric. */
export function readBoardState(stored: unknown, channelCount: number): MixingBoardState {
  const held = isObject(stored) ? stored : {};
  const channels = Array.isArray(held.channels) ? held.channels : [];
  return {
    channels: Array.from({ length: channelCount }, (_, index) => {
      const raw = isObject(channels[index]) ? (channels[index] as Record<string, unknown>) : {};
      const base = defaultChannel();
      return {
        gain: isNumber(raw.gain) ? clamp(raw.gain, 0, 100) : base.gain,
        pan: isNumber(raw.pan) ? clamp(raw.pan, -50, 50) : base.pan,
        mute: typeof raw.mute === 'boolean' ? raw.mute : base.mute,
        solo: typeof raw.solo === 'boolean' ? raw.solo : base.solo,
        fader: isNumber(raw.fader) ? clamp(raw.fader, 0, 100) : base.fader,
      };
    }),
    master: isNumber(held.master) ? clamp(held.master, 0, 100) : 80,
  };
}

/** Each channel's level: silent when muted or when another channel is soloed. */
export function channelLevels(board: MixingBoardState): number[] {
  const anySolo = board.channels.some((channel) => channel.solo);
  return board.channels.map((channel) => (channel.mute || (anySolo && !channel.solo) ? 0 : Math.round(channel.fader * (0.5 + channel.gain / 200))));
}

export function masterLevel(board: MixingBoardState): number {
  const levels = channelLevels(board);
  const average = levels.length ? levels.reduce((sum, level) => sum + level, 0) / levels.length : 0;
  return Math.round((average * board.master) / 100);
}

export type SegmentColour = 'green' | 'amber' | 'red';
/** A meter's ten segments: how many are lit, and each one's colour (six green, two amber, two red). */
export function meterSegments(level: number): { lit: number; colours: SegmentColour[] } {
  return {
    lit: clamp(Math.round((level / 100) * 10), 0, 10),
    colours: Array.from({ length: 10 }, (_, index) => (index < 6 ? 'green' : index < 8 ? 'amber' : 'red')),
  };
}

/** A knob's value after a vertical drag: 128 pixels sweep the whole range. */
export const knobValue = (start: number, pixelsUp: number, min: number, max: number) => clamp(Math.round(start + pixelsUp * ((max - min) / 128)), min, max);

/** A knob's pointer angle: −135° at the minimum to +135° at the maximum. */
export const knobAngle = (value: number, min: number, max: number) => (max > min ? -135 + ((clamp(value, min, max) - min) / (max - min)) * 270 : 0);

/** A fader's value under the pointer, from the track's bottom. */
export const faderValue = (trackBottom: number, pointerY: number, trackHeight: number) => (trackHeight > 0 ? clamp(Math.round(((trackBottom - pointerY) / trackHeight) * 100), 0, 100) : 0);

export const panText = (pan: number) => (pan === 0 ? 'C' : pan < 0 ? `L${Math.abs(pan)}` : `R${pan}`);

/** Whether a task's control is where the task wants it. */
export function mixingTaskDone(task: MixingTask, board: MixingBoardState): boolean {
  if (task.control === 'master') return Math.abs(board.master - task.target) <= task.tolerance;
  const channel = board.channels[task.channel];
  if (!channel) return false;
  if (task.control === 'mute' || task.control === 'solo') return channel[task.control] === task.target >= 1;
  return Math.abs(channel[task.control] - task.target) <= task.tolerance;
}

/** A task's words: its instruction, else made from the control, the channel and the target. */
export function mixingTaskText(task: MixingTask, names: readonly string[]): string {
  if (task.instruction && task.instruction.trim() !== '') return task.instruction;
  const suffix = task.tolerance > 0 ? ` (±${task.tolerance})` : '';
  const name = names[task.channel] ?? `CH ${task.channel + 1}`;
  switch (task.control) {
    case 'master':
      return `Set the master fader to ${task.target}${suffix}`;
    case 'fader':
      return `Set the ${name} fader to ${task.target}${suffix}`;
    case 'gain':
      return `Set the gain knob on ${name} to ${task.target}${suffix}`;
    case 'pan':
      return `Pan ${name} to ${panText(task.target)}${suffix}`;
    case 'mute':
      return `${task.target >= 1 ? 'Mute ' : 'Unmute '}${name}`;
    case 'solo':
      return task.target >= 1 ? `Solo ${name}` : `Release the solo on ${name}`;
  }
}

/** What a task's control is set to, as the marking view reports it; "—" for a channel that does not exist. */
export function mixingControlReading(task: MixingTask, board: MixingBoardState): string {
  if (task.control === 'master') return String(board.master);
  const channel = board.channels[task.channel];
  if (!channel) return '—';
  if (task.control === 'mute') return channel.mute ? 'Muted' : 'Not muted';
  if (task.control === 'solo') return channel.solo ? 'Soloed' : 'Not soloed';
  if (task.control === 'pan') return panText(channel.pan);
  return String(channel[task.control]);
}

/** The console with every task's control at its target; controls without a task stay at their defaults. */
export function boardAtTargets(settings: MixingSettings): MixingBoardState {
  const board = readBoardState(undefined, settings.channelCount);
  for (const task of settings.tasks) {
    if (task.control === 'master') board.master = task.target;
    else if (board.channels[task.channel]) {
      const channel = board.channels[task.channel];
      if (task.control === 'mute' || task.control === 'solo') channel[task.control] = task.target >= 1;
      else channel[task.control] = task.target;
    }
  }
  return board;
}

// ---- Points of sail ----

export const SAIL_POINTS = [
  { key: 'no-go-zone', label: 'No-Go Zone', angle: 20 },
  { key: 'close-hauled', label: 'Close Hauled', angle: 45 },
  { key: 'close-reach', label: 'Close Reach', angle: 70 },
  { key: 'beam-reach', label: 'Beam Reach', angle: 90 },
  { key: 'broad-reach', label: 'Broad Reach', angle: 135 },
  { key: 'running', label: 'Running', angle: 165 },
] as const;
export type Tack = 'port' | 'starboard';

/** The twelve callouts: each point on the starboard tack, then on the port tack. */
export const SAIL_CALLOUTS = SAIL_POINTS.flatMap((point) => (['starboard', 'port'] as const).map((tack) => ({ key: `${point.key}-${tack}`, point, tack })));

export interface SailingTask {
  id: string;
  tack: Tack;
  angleOffWind: number;
  tolerance: number;
  instruction?: string;
}

export interface SailSettings {
  mode: 'label' | 'task';
  labelPoints: string[];
  distractors: string[];
  tasks: SailingTask[];
  showTaskProgress: boolean;
}

function readSailingTask(raw: unknown, index: number): SailingTask | undefined {
  if (!isObject(raw)) return undefined;
  return {
    id: typeof raw.id === 'string' || isNumber(raw.id) ? String(raw.id) : `task-${index + 1}`,
    tack: raw.tack === 'starboard' ? 'starboard' : 'port',
    angleOffWind: isNumber(raw.angleOffWind) ? clamp(raw.angleOffWind, 0, 180) : 90,
    tolerance: isNumber(raw.tolerance) ? clamp(raw.tolerance, 0, 90) : 0,
    instruction: typeof raw.instruction === 'string' ? raw.instruction : undefined,
  };
}

export function sailSettingsOf(attributes: Record<string, unknown>): SailSettings {
  const known = new Set(SAIL_CALLOUTS.map((callout) => callout.key));
  return {
    mode: attributes.mode === 'task' ? 'task' : 'label',
    labelPoints: Array.isArray(attributes.labelPoints) ? [...new Set(attributes.labelPoints.filter((key): key is string => typeof key === 'string' && known.has(key)))] : [...known],
    distractors: commaList(attributes.distractors).filter(Boolean),
    tasks: (Array.isArray(attributes.tasks) ? attributes.tasks : []).map(readSailingTask).filter((task): task is SailingTask => task !== undefined),
    showTaskProgress: attributes.showTaskProgress !== false,
  };
}

export const normaliseHeading = (heading: number) => ((Math.round(heading) % 360) + 360) % 360;

/** A heading's angle off the wind and its tack: up to 180 on port, beyond that on starboard. */
export function angleAndTack(heading: number): { angle: number; tack: Tack } {
  const h = normaliseHeading(heading);
  return h <= 180 ? { angle: h, tack: 'port' } : { angle: 360 - h, tack: 'starboard' };
}

export const headingFor = (angle: number, tack: Tack) => normaliseHeading(tack === 'port' ? angle : 360 - angle);

/** The sail's angle off the centreline for an angle off the wind. */
export const sailAngle = (angle: number) => clamp(10 + (angle / 180) * 75, 10, 85);

/** The bearing of a point from the rose's centre, in compass degrees; undefined at the centre itself. */
export function bearingFrom(centreX: number, centreY: number, x: number, y: number): number | undefined {
  const dx = x - centreX;
  const dy = y - centreY;
  if (dx === 0 && dy === 0) return undefined;
  return normaliseHeading((Math.atan2(dx, -dy) * 180) / Math.PI);
}

export function sailReadout(heading: number): string {
  const { angle, tack } = angleAndTack(heading);
  const digits = String(angle).padStart(3, '0');
  if (angle === 0) return `${digits}° Head to Wind`;
  if (angle < 45) return `${digits}° No-Go Zone`;
  if (angle === 180) return `${digits}° Dead Run`;
  return `${digits}° ${tack} tack`;
}

/** The point nearest an angle; of two equally near, the one listed first. */
export const nearestPoint = (angle: number) => SAIL_POINTS.reduce((best, point) => (Math.abs(point.angle - angle) < Math.abs(best.angle - angle) ? point : best));

export function sailingTaskText(task: SailingTask): string {
  if (task.instruction && task.instruction.trim() !== '') return task.instruction;
  const suffix = task.tolerance > 0 ? ` (±${task.tolerance}°)` : '';
  return `Put the boat on a ${task.tack} tack ${nearestPoint(task.angleOffWind).label.toLowerCase()}${suffix}`;
}

export const sailingTaskMet = (task: SailingTask, heading: number) => {
  const { angle, tack } = angleAndTack(heading);
  return tack === task.tack && Math.abs(angle - task.angleOffWind) <= task.tolerance;
};

export interface SailTaskAnswer {
  mode: 'task';
  heading: number;
  loggedHeadings: number[];
  achievedTaskIds: string[];
  tasksCompleted: number;
  totalTasks: number;
}

/** Logs the heading: every task it meets is achieved; what was achieved stays achieved. */
export function logHeading(answer: Pick<SailTaskAnswer, 'loggedHeadings' | 'achievedTaskIds'>, heading: number, tasks: readonly SailingTask[]): SailTaskAnswer {
  const achieved = new Set(answer.achievedTaskIds);
  for (const task of tasks) if (sailingTaskMet(task, heading)) achieved.add(task.id);
  const achievedTaskIds = tasks.map((task) => task.id).filter((id) => achieved.has(id));
  return { mode: 'task', heading: normaliseHeading(heading), loggedHeadings: [...answer.loggedHeadings, normaliseHeading(heading)], achievedTaskIds, tasksCompleted: achievedTaskIds.length, totalTasks: tasks.length };
}
