import { describe, expect, it } from 'vitest';
import {
  angleAndTack,
  bearingFrom,
  boardAtTargets,
  channelLevels,
  faderValue,
  headingFor,
  knobAngle,
  knobValue,
  labelChoices,
  logHeading,
  masterLevel,
  meterSegments,
  mixingControlReading,
  mixingSettingsOf,
  mixingTaskDone,
  mixingTaskText,
  nearestPoint,
  panText,
  readBoardState,
  sailAngle,
  sailReadout,
  sailSettingsOf,
  sailingTaskText,
  type MixingTask,
  type SailingTask,
} from './simulatorRules';

const board = (channels: Array<Partial<{ gain: number; pan: number; mute: boolean; solo: boolean; fader: number }>>, master = 80) => readBoardState({ channels, master }, channels.length);

describe('the console', () => {
  it('silences every other channel when one is soloed, and all when the soloed one is muted', () => {
    expect(channelLevels(board([{ solo: true }, {}, {}]))).toEqual([53, 0, 0]);
    expect(channelLevels(board([{ solo: true, mute: true }, {}, {}]))).toEqual([0, 0, 0]);
    expect(channelLevels(board([{ gain: 100, fader: 100 }, { gain: 0, fader: 50 }]))).toEqual([100, 25]);
  });

  it('puts the master at 40 with every channel at 80 and the master fader at 50, lighting 4 segments', () => {
    const atEighty = board([{ gain: 100, fader: 80 }, { gain: 100, fader: 80 }, { gain: 100, fader: 80 }], 50);
    expect(channelLevels(atEighty)).toEqual([80, 80, 80]);
    const level = masterLevel(atEighty);
    expect(level).toBe(40);
    expect(meterSegments(level).lit).toBe(4);
    expect(meterSegments(100).colours.join(',')).toBe('green,green,green,green,green,green,amber,amber,red,red');
  });

  it.each([
    // start, pixels up, min, max, value
    [0, 64, 0, 100, 50],
    [0, 128, 0, 100, 100],
    [50, -200, 0, 100, 0],
    [0, 64, -50, 50, 50],
    [0, 1, -50, 50, 1],
  ])('a knob at %i dragged %i px up on %i..%i reads %i', (start, pixels, min, max, value) => {
    expect(knobValue(start, pixels, min, max)).toBe(value);
  });

  it('turns the knob pointer from −135° to +135°, and reads faders and pan', () => {
    expect([knobAngle(0, 0, 100), knobAngle(50, 0, 100), knobAngle(50, -50, 50)]).toEqual([-135, 0, 135]);
    expect([faderValue(300, 300, 200), faderValue(300, 200, 200), faderValue(300, 50, 200), faderValue(300, 400, 200)]).toEqual([0, 50, 100, 0]);
    expect([panText(0), panText(-20), panText(35)]).toEqual(['C', 'L20', 'R35']);
  });

  it('reads its settings over the defaults', () => {
    expect(mixingSettingsOf({})).toMatchObject({ mode: 'label', channelCount: 4, channelNames: ['Vocals', 'Guitar', 'Bass', 'Drums'], labelParts: ['gain', 'pan', 'mute', 'fader', 'master'], showTaskProgress: true });
    expect(mixingSettingsOf({ mode: 'Adjust', channelCount: 12, channelNames: 'Kick, , Snare' })).toMatchObject({ mode: 'label', channelCount: 8, channelNames: ['Kick', 'CH 2', 'Snare', 'CH 4', 'CH 5', 'CH 6', 'CH 7', 'CH 8'] });
    expect(mixingSettingsOf({ channelCount: 1, labelParts: ['gain', 'knob', 'gain'], showTaskProgress: 'no' })).toMatchObject({ channelCount: 2, labelParts: ['gain'], showTaskProgress: true });
    expect(readBoardState({ channels: [{ gain: 500, mute: 'yes' }], master: 'loud' }, 2)).toEqual({
      channels: [
        { gain: 100, pan: 0, mute: false, solo: false, fader: 70 },
        { gain: 50, pan: 0, mute: false, solo: false, fader: 70 },
      ],
      master: 80,
    });
  });

  it('sorts a part drop-down by the locale, each label once', () => {
    expect(labelChoices(['Pan knob', 'gain knob', 'Élan', 'Pan knob', 'Zoom', ''])).toEqual(['Élan', 'gain knob', 'Pan knob', 'Zoom']);
  });
});

describe('mixing tasks', () => {
  const names = ['Vocals', 'Guitar'];
  const task = (control: MixingTask['control'], target: number, tolerance = 0, channel = 0, instruction?: string): MixingTask => ({ id: control, control, channel, target, tolerance, instruction });
  it.each([
    [task('master', 60, 5), 'Set the master fader to 60 (±5)'],
    [task('fader', 40, 0, 1), 'Set the Guitar fader to 40'],
    [task('gain', 75, 2), 'Set the gain knob on Vocals to 75 (±2)'],
    [task('pan', -20), 'Pan Vocals to L20'],
    [task('mute', 1), 'Mute Vocals'],
    [task('mute', 0), 'Unmute Vocals'],
    [task('solo', 1, 0, 1), 'Solo Guitar'],
    [task('solo', 0, 0, 1), 'Release the solo on Guitar'],
    [task('gain', 1, 0, 0, '  '), 'Set the gain knob on Vocals to 1'],
    [task('gain', 1, 0, 0, 'Bring the singer up'), 'Bring the singer up'],
  ])('%j reads "%s"', (given, text) => {
    expect(mixingTaskText(given, names)).toBe(text);
  });

  it('is done within its tolerance; a task on a missing channel is never done and reads "—"', () => {
    const state = board([{ gain: 73, mute: true }, {}], 62);
    expect([mixingTaskDone(task('gain', 75, 2), state), mixingTaskDone(task('gain', 75, 1), state), mixingTaskDone(task('master', 60, 2), state), mixingTaskDone(task('mute', 1), state), mixingTaskDone(task('solo', 0, 0, 1), state)]).toEqual([
      true,
      false,
      true,
      true,
      true,
    ]);
    expect(mixingTaskDone(task('fader', 70, 5, 6), state)).toBe(false);
    expect(mixingControlReading(task('fader', 70, 5, 6), state)).toBe('—');
    expect([mixingControlReading(task('mute', 1), state), mixingControlReading(task('pan', 0), state)]).toEqual(['Muted', 'C']);
  });

  it('sets the expected console to the targets, leaving other controls at their defaults', () => {
    const expected = boardAtTargets(mixingSettingsOf({ mode: 'adjust', channelCount: 2, tasks: [task('mute', 1, 0, 1), task('master', 55)] }));
    expect(expected).toEqual({ channels: [{ gain: 50, pan: 0, mute: false, solo: false, fader: 70 }, { gain: 50, pan: 0, mute: true, solo: false, fader: 70 }], master: 55 });
  });
});

describe('the sailing rose', () => {
  it.each([
    [45, 45, 'port', '045° port tack'],
    [315, 45, 'starboard', '045° starboard tack'],
    [180, 180, 'port', '180° Dead Run'],
    [20, 20, 'port', '020° No-Go Zone'],
    [0, 0, 'port', '000° Head to Wind'],
    [360, 0, 'port', '000° Head to Wind'],
    [-90, 90, 'starboard', '090° starboard tack'],
  ])('heading %i is %i off the wind on the %s tack: "%s"', (heading, angle, tack, readout) => {
    expect(angleAndTack(heading)).toEqual({ angle, tack });
    expect(sailReadout(heading)).toBe(readout);
  });

  it('turns points into headings and sail angles, and pointer positions into bearings', () => {
    expect([headingFor(45, 'port'), headingFor(45, 'starboard'), headingFor(0, 'starboard')]).toEqual([45, 315, 0]);
    expect([sailAngle(0), sailAngle(180), sailAngle(90)]).toEqual([10, 85, 47.5]);
    expect([bearingFrom(0, 0, 0, -10), bearingFrom(0, 0, 10, 0), bearingFrom(0, 0, 0, 10), bearingFrom(0, 0, -10, 0), bearingFrom(5, 5, 5, 5)]).toEqual([0, 90, 180, 270, undefined]);
  });

  it('names a task by its nearest point, the first listed of two equally near', () => {
    expect(nearestPoint(80).label).toBe('Close Reach');
    expect(nearestPoint(150).label).toBe('Broad Reach');
    expect(nearestPoint(160).label).toBe('Running');
    expect(nearestPoint(112.5).label).toBe('Beam Reach');
    expect(sailingTaskText({ id: 't', tack: 'starboard', angleOffWind: 45, tolerance: 10 })).toBe('Put the boat on a starboard tack close hauled (±10°)');
    expect(sailingTaskText({ id: 't', tack: 'port', angleOffWind: 90, tolerance: 0 })).toBe('Put the boat on a port tack beam reach');
  });

  it('achieves a close-hauled starboard task with tolerance 10 only by logging 305..325, each task once', () => {
    const tasks: SailingTask[] = [{ id: 'ch', tack: 'starboard', angleOffWind: 45, tolerance: 10 }];
    const empty = { loggedHeadings: [], achievedTaskIds: [] };
    expect([304, 305, 315, 325, 326, 45].map((heading) => logHeading(empty, heading, tasks).achievedTaskIds)).toEqual([[], ['ch'], ['ch'], ['ch'], [], []]);
    const twice = logHeading(logHeading(empty, 315, tasks), 315, tasks);
    expect(twice).toEqual({ mode: 'task', heading: 315, loggedHeadings: [315, 315], achievedTaskIds: ['ch'], tasksCompleted: 1, totalTasks: 1 });
    expect(logHeading(twice, 90, tasks).achievedTaskIds).toEqual(['ch']);
  });

  it('reads its settings over the defaults, dropping unknown callouts', () => {
    expect(sailSettingsOf({}).labelPoints).toHaveLength(12);
    expect(sailSettingsOf({}).labelPoints.slice(0, 2)).toEqual(['no-go-zone-starboard', 'no-go-zone-port']);
    expect(sailSettingsOf({ mode: 'task', labelPoints: ['running-port', 'reaching', 'running-port'], tasks: [{ id: 1, tack: 'west', angleOffWind: 400, tolerance: -3 }] })).toMatchObject({
      mode: 'task',
      labelPoints: ['running-port'],
      tasks: [{ id: '1', tack: 'port', angleOffWind: 180, tolerance: 0 }],
    });
  });
});
