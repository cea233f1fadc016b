import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import '../index';
import { formElementRegistry } from '../registry';
import type { ElementInstance, FormComponentProps } from '../types';
import { AnsweredValueView } from '../../grading/AnsweredValueView';

// These render whole questions and press through them; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 15_000 });

function play(element: ElementInstance, defaultValue?: unknown) {
  const submitValue = vi.fn();
  const Input = formElementRegistry[element.type]!.formComponent;
  render(<Input {...({ elementInstance: element, questionNumber: '1', defaultValue, submitValue, isInvalid: false, isFormInitialized: true, isAutofilled: false, uploadDocs: [] } as unknown as FormComponentProps)} />);
  return { last: () => submitValue.mock.calls.at(-1)?.[1] };
}

const sim = (type: string, extra: Record<string, unknown>): ElementInstance => formElementRegistry[type]!.construct('s1', { required: true, ...extra });

describe('the mixing board', () => {
  const adjust = sim('MixingBoardField', { mode: 'adjust', channelCount: 2, channelNames: 'Vocals, Guitar', tasks: [{ id: 'g', control: 'gain', channel: 0, target: 100, tolerance: 0 }, { id: 'm', control: 'mute', channel: 1, target: 1, tolerance: 0 }] });

  it('turns a knob by a vertical drag and counts the tasks done', () => {
    const { last } = play(adjust);
    expect(screen.getByText('Set the gain knob on Vocals to 100')).toBeInTheDocument();
    const knob = screen.getByRole('slider', { name: 'Gain Vocals' });
    fireEvent.pointerDown(knob, { clientY: 200, pointerId: 1 });
    fireEvent.pointerMove(knob, { clientY: 136, pointerId: 1 });
    fireEvent.pointerUp(knob, { pointerId: 1 });
    expect(last()).toMatchObject({ mode: 'adjust', tasksCompleted: 1, totalTasks: 2 });
    expect(last().board.channels[0].gain).toBe(100);
    fireEvent.click(screen.getByRole('button', { name: 'Mute Guitar' }));
    expect(last()).toMatchObject({ tasksCompleted: 2 });
    expect(screen.getByText('2 of 2 done')).toBeInTheDocument();
  });

  it('names parts from a sorted list and marks them in review', () => {
    const label = sim('MixingBoardField', { labelParts: ['pan', 'gain'], distractors: 'Aux send' });
    const { last } = play(label);
    const options = [...screen.getByLabelText('Part 1').querySelectorAll('option')].map((option) => option.textContent);
    expect(options).toEqual(['Name this part...', 'Aux send', 'Gain knob', 'Pan knob']);
    fireEvent.change(screen.getByLabelText('Part 1'), { target: { value: 'Gain knob' } });
    expect(last()).toEqual({ mode: 'label', labels: { pan: 'Gain knob' } });
    expect(formElementRegistry.MixingBoardField!.validate(label, last())).toBe(false);
    document.body.innerHTML = '';
    render(<AnsweredValueView element={label} value={last()} />);
    expect(screen.getByText(/Gain knob \(expected: Pan knob\)/)).toBeInTheDocument();
    expect(screen.getByText(/No label chosen/)).toBeInTheDocument();
    document.body.innerHTML = '';
    render(<AnsweredValueView element={label} value="nonsense" />);
    expect(screen.getByText('No answer provided')).toBeInTheDocument();
  });

  it('builds a preview answer right in every part but the last', () => {
    expect(formElementRegistry.MixingBoardField!.mockAnswer!(sim('MixingBoardField', { labelParts: ['pan', 'gain'] }))).toEqual({ mode: 'label', labels: { pan: 'Pan knob', gain: '' } });
    expect(formElementRegistry.MixingBoardField!.mockAnswer!(adjust)).toMatchObject({ tasksCompleted: 1, totalTasks: 2 });
  });
});

describe('the points of sail', () => {
  const task = sim('PointsOfSailField', { mode: 'task', tasks: [{ id: 'ch', tack: 'starboard', angleOffWind: 45, tolerance: 10 }] });

  it('turns the yacht without achieving anything, then logs a heading that meets the task', () => {
    const { last } = play(task);
    const rose = screen.getByRole('slider', { name: 'Points of sail' });
    // jsdom lays nothing out: the rose's centre is at (0, 0), so up and to the left is 315°.
    fireEvent.pointerDown(rose, { clientX: -10, clientY: -10, pointerId: 1 });
    fireEvent.pointerUp(rose, { pointerId: 1 });
    expect(last()).toEqual({ mode: 'task', heading: 315, loggedHeadings: [], achievedTaskIds: [], tasksCompleted: 0, totalTasks: 1 });
    expect(screen.getByText('045° starboard tack')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: '⚓ Log this position' }));
    expect(last()).toEqual({ mode: 'task', heading: 315, loggedHeadings: [315], achievedTaskIds: ['ch'], tasksCompleted: 1, totalTasks: 1 });
    fireEvent.keyDown(rose, { key: 'ArrowRight' });
    expect(last().heading).toBe(320);
  });

  it('requires a logged position in task mode, and every point named in label mode', () => {
    const label = sim('PointsOfSailField', { labelPoints: ['running-port', 'beam-reach-starboard'] });
    const message = (element: ElementInstance, value: unknown) => {
      const result = formElementRegistry.PointsOfSailField!.baseSchema(element).safeParse(value);
      return result.success ? 'ok' : result.error.issues[0].message;
    };
    expect(message(task, { mode: 'task', loggedHeadings: [] })).toBe('Sail to a target and log your position to answer this question');
    expect(message(task, { mode: 'task', loggedHeadings: [10] })).toBe('ok');
    expect(message(label, { mode: 'label', labels: { 'running-port': 'Running' } })).toBe('Name every numbered point of sail to answer this question');
    expect(message(label, { mode: 'label', labels: { 'running-port': 'Running', 'beam-reach-starboard': 'Beam Reach' } })).toBe('ok');
  });

  it('reviews a task answer with its logged readouts', () => {
    render(<AnsweredValueView element={task} value={{ mode: 'task', heading: 315, loggedHeadings: [315, 90], achievedTaskIds: ['ch'] }} />);
    expect(screen.getByText('Completed 1 of 1 tasks')).toBeInTheDocument();
    expect(screen.getByText('Logged positions: 045° starboard tack · 090° port tack')).toBeInTheDocument();
  });
});
