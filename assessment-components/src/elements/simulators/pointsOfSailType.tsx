import { Button } from '@quillmere/ui';
import { useRef, useState, type KeyboardEvent, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { constructQuestion, isRequired, settingsOf } from '../inputRule';
import { registerFormElement } from '../registry';
import type { AnswerRenderer, ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { GAME_DEFAULTS, gameChecks } from '../games/gameTypes';
import { LabelPicks, Mark, TaskList } from './mixingBoardType';
import {
  SAIL_CALLOUTS,
  angleAndTack,
  bearingFrom,
  headingFor,
  labelChoices,
  logHeading,
  normaliseHeading,
  sailAngle,
  sailReadout,
  sailSettingsOf,
  sailingTaskMet,
  sailingTaskText,
  type SailSettings,
} from './simulatorRules';

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const numbers = (value: unknown) => (Array.isArray(value) ? value.filter((entry): entry is number => typeof entry === 'number' && Number.isFinite(entry)) : []);
const strings = (value: unknown) => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : []);
const labelsOf = (value: unknown): Record<string, string> => (isObject(value) && isObject(value.labels) ? (value.labels as Record<string, string>) : {});
const calloutOf = (key: string) => SAIL_CALLOUTS.find((callout) => callout.key === key)!;

const SIZE = 280;
const CENTRE = SIZE / 2;
const RADIUS = 104;
const polar = (heading: number, radius: number) => {
  const angle = (heading * Math.PI) / 180;
  return { x: CENTRE + radius * Math.sin(angle), y: CENTRE - radius * Math.cos(angle) };
};

function Yacht({ heading, faint = false }: { heading: number; faint?: boolean }) {
  const { x, y } = polar(heading, RADIUS);
  const { angle, tack } = angleAndTack(heading);
  // The sail swings to the side away from the wind.
  const sail = sailAngle(angle) * (tack === 'port' ? -1 : 1);
  return (
    <g transform={`translate(${x} ${y}) rotate(${heading})`} opacity={faint ? 0.3 : 1} data-yacht={faint ? 'logged' : 'current'}>
      <path d="M0 -16 C7 -6 7 8 4 14 L-4 14 C-7 8 -7 -6 0 -16 Z" className="qm-fill-white qm-stroke-slate-800" strokeWidth={1.5} />
      {!faint && <line x1={0} y1={-6} x2={0} y2={10} transform={`rotate(${sail} 0 -6)`} className="qm-stroke-sky-700" strokeWidth={3} strokeLinecap="round" />}
    </g>
  );
}

/** The rose: wind from the top, the no-go wedge, numbered callouts or the yacht with its logged positions. */
function Rose({ heading, logged = [], callouts, onTurn }: { heading?: number; logged?: number[]; callouts?: Array<{ key: string; number: number }>; onTurn?: (heading: number) => void }) {
  const dragging = useRef(false);
  const turnTo = (event: ReactPointerEvent<SVGSVGElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    const bearing = bearingFrom(box.left + box.width / 2, box.top + box.height / 2, event.clientX, event.clientY);
    if (bearing !== undefined) onTurn?.(bearing);
  };
  const onKey = (event: KeyboardEvent) => {
    if (heading === undefined || !onTurn) return;
    const step = { ArrowRight: 5, ArrowUp: 5, ArrowLeft: -5, ArrowDown: -5 }[event.key];
    if (step === undefined) return;
    event.preventDefault();
    onTurn(normaliseHeading(heading + step));
  };
  const wedge = [polar(-45, RADIUS), polar(45, RADIUS)];
  return (
    <svg
      viewBox={`0 0 ${SIZE} ${SIZE}`}
      width={SIZE}
      height={SIZE}
      role={onTurn ? 'slider' : 'img'}
      tabIndex={onTurn ? 0 : undefined}
      aria-label="Points of sail"
      aria-valuemin={onTurn ? 0 : undefined}
      aria-valuemax={onTurn ? 359 : undefined}
      aria-valuenow={onTurn ? heading : undefined}
      aria-valuetext={onTurn && heading !== undefined ? sailReadout(heading) : undefined}
      data-rose=""
      className="qm-max-w-full qm-touch-none qm-select-none qm-rounded-full focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring"
      onKeyDown={onKey}
      onPointerDown={(event) => {
        if (!onTurn) return;
        event.currentTarget.setPointerCapture?.(event.pointerId);
        dragging.current = true;
        turnTo(event);
      }}
      onPointerMove={(event) => dragging.current && turnTo(event)}
      onPointerUp={() => (dragging.current = false)}
      onPointerCancel={() => (dragging.current = false)}
    >
      <circle cx={CENTRE} cy={CENTRE} r={RADIUS + 20} className="qm-fill-sky-50" />
      <path d={`M${CENTRE} ${CENTRE} L${wedge[0].x} ${wedge[0].y} A${RADIUS} ${RADIUS} 0 0 1 ${wedge[1].x} ${wedge[1].y} Z`} className="qm-fill-red-200/70" />
      <circle cx={CENTRE} cy={CENTRE} r={RADIUS} className="qm-fill-none qm-stroke-sky-300" strokeWidth={2} strokeDasharray="4 4" />
      {[-14, 0, 14].map((dx) => (
        <path key={dx} d={`M${CENTRE + dx} 4 L${CENTRE + dx} 22 M${CENTRE + dx - 4} 17 L${CENTRE + dx} 23 L${CENTRE + dx + 4} 17`} className="qm-fill-none qm-stroke-slate-600" strokeWidth={2} strokeLinecap="round" />
      ))}
      <text x={CENTRE} y={40} textAnchor="middle" className="qm-fill-slate-600 qm-text-[10px] qm-font-semibold">
        WIND
      </text>
      {callouts?.map(({ key, number }) => {
        const callout = calloutOf(key);
        const { x, y } = polar(headingFor(callout.point.angle, callout.tack), RADIUS);
        return (
          <g key={key} data-callout={number}>
            <circle cx={x} cy={y} r={11} className="qm-fill-amber-400 qm-stroke-white" strokeWidth={2} />
            <text x={x} y={y + 4} textAnchor="middle" className="qm-fill-slate-950 qm-text-[11px] qm-font-bold">
              {number}
            </text>
          </g>
        );
      })}
      {logged.map((logHeadingValue, index) => (
        <Yacht key={index} heading={logHeadingValue} faint />
      ))}
      {heading !== undefined && <Yacht heading={heading} />}
    </svg>
  );
}

const taskAnswer = (settings: SailSettings, heading: number, logged: number[], achieved: string[]) => ({
  mode: 'task' as const,
  heading,
  loggedHeadings: logged,
  achievedTaskIds: achieved,
  tasksCompleted: achieved.length,
  totalTasks: settings.tasks.length,
});

function PointsOfSailInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid } = props;
  const settings = sailSettingsOf(settingsOf(element));
  const read = (value: unknown) => ({
    labels: labelsOf(value),
    heading: isObject(value) && typeof value.heading === 'number' ? normaliseHeading(value.heading) : 90,
    logged: isObject(value) ? numbers(value.loggedHeadings) : [],
    achieved: isObject(value) ? strings(value.achievedTaskIds) : [],
  });
  const [state, setState] = useState(() => read(defaultValue));
  const shownSaved = useRef(defaultValue);
  if (shownSaved.current !== defaultValue) {
    shownSaved.current = defaultValue;
    setState(read(defaultValue));
  }
  const [touched, setTouched] = useState(false);
  const invalid = isInvalid && !touched;
  const change = (next: typeof state, answer: unknown) => {
    if (isAutofilled) return;
    setState(next);
    setTouched(true);
    submitValue(element.id, answer);
  };
  let body: ReactNode;
  if (settings.mode === 'label') {
    if (settings.labelPoints.length === 0) body = <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">This question hasn't been set up yet.</p>;
    else {
      const parts = settings.labelPoints.map((key, index) => ({ key, number: index + 1 }));
      body = (
        <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-4">
          <Rose callouts={parts} />
          <div className="qm-min-w-[16rem] qm-flex-1">
            <LabelPicks
              parts={parts}
              choices={labelChoices([...settings.labelPoints.map((key) => calloutOf(key).point.label), ...settings.distractors])}
              labels={state.labels}
              placeholder="Name this point of sail..."
              disabled={isAutofilled}
              onPick={(key, label) => {
                const labels = { ...state.labels, [key]: label };
                change({ ...state, labels }, { mode: 'label', labels });
              }}
            />
          </div>
        </div>
      );
    }
  } else if (settings.tasks.length === 0) body = <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">This question hasn't been set up yet.</p>;
  else {
    body = (
      <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-4">
        <div className="qm-flex qm-flex-col qm-items-center qm-gap-2">
          <Rose
            heading={state.heading}
            logged={state.logged}
            onTurn={isAutofilled ? undefined : (heading) => change({ ...state, heading }, taskAnswer(settings, heading, state.logged, state.achieved))}
          />
          <p data-sail-readout="" className="qm-m-0 qm-text-sm qm-font-semibold qm-tabular-nums">
            {sailReadout(state.heading)}
          </p>
        </div>
        <div className="qm-flex qm-min-w-[16rem] qm-flex-1 qm-flex-col qm-gap-3">
          <TaskList heading="Your sailing tasks" showProgress={settings.showTaskProgress} items={settings.tasks.map((task) => ({ id: task.id, text: sailingTaskText(task), done: state.achieved.includes(task.id) }))} />
          <div className="qm-flex qm-flex-col qm-items-start qm-gap-1">
            <Button
              type="button"
              disabled={isAutofilled}
              onClick={() => {
                const answer = logHeading({ loggedHeadings: state.logged, achievedTaskIds: state.achieved }, state.heading, settings.tasks);
                change({ ...state, logged: answer.loggedHeadings, achieved: answer.achievedTaskIds }, answer);
              }}
            >
              ⚓ Log this position
            </Button>
            <span className="qm-text-xs qm-text-muted-foreground">Sail to a target, then log your position to tick it off</span>
          </div>
        </div>
      </div>
    );
  }
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      {body}
    </QuestionFrame>
  );
}

export const pointsOfSailRenderer: AnswerRenderer = ({ element, value }) => {
  if (!isObject(value)) return <span className="qm-italic qm-text-muted-foreground">No answer provided</span>;
  const settings = sailSettingsOf(settingsOf(element));
  const expected = value.expected === true;
  const parts = settings.labelPoints.map((key, index) => ({ key, number: index + 1 }));
  if (value.mode === 'task' || (expected && settings.mode === 'task')) {
    if (expected) {
      const last = settings.tasks.at(-1);
      return (
        <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-3">
          <Rose heading={last ? headingFor(last.angleOffWind, last.tack) : undefined} />
          {settings.tasks.length === 0 ? (
            <span className="qm-text-sm qm-italic qm-text-muted-foreground">No tasks set</span>
          ) : (
            <ol className="qm-m-0 qm-list-decimal qm-pl-5 qm-text-sm">
              {settings.tasks.map((task) => (
                <li key={task.id}>{sailingTaskText(task)}</li>
              ))}
            </ol>
          )}
        </div>
      );
    }
    const logged = numbers(value.loggedHeadings);
    const achieved = strings(value.achievedTaskIds);
    const heading = typeof value.heading === 'number' ? normaliseHeading(value.heading) : 90;
    return (
      <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-3">
        <Rose heading={heading} logged={logged} />
        <div className="qm-flex qm-flex-col qm-gap-1 qm-text-sm">
          <p className="qm-m-0 qm-font-semibold">{`Completed ${achieved.filter((id) => settings.tasks.some((task) => task.id === id)).length} of ${settings.tasks.length} tasks`}</p>
          <p className="qm-m-0">{`Logged positions: ${logged.map(sailReadout).join(' · ')}`}</p>
          <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0">
            {settings.tasks.map((task) => (
              <li key={task.id} className="qm-flex qm-items-center qm-gap-2">
                <Mark right={achieved.includes(task.id)} />
                <span>{sailingTaskText(task)}</span>
              </li>
            ))}
          </ul>
        </div>
      </div>
    );
  }
  const labels = labelsOf(value);
  if (expected) {
    return parts.length === 0 ? (
      <span className="qm-text-sm qm-italic qm-text-muted-foreground">No points selected</span>
    ) : (
      <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-3">
        <Rose callouts={parts} />
        <ol className="qm-m-0 qm-list-decimal qm-pl-5 qm-text-sm">
          {parts.map(({ key }) => (
            <li key={key}>{labels[key] ?? calloutOf(key).point.label}</li>
          ))}
        </ol>
      </div>
    );
  }
  return (
    <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-3">
      <Rose callouts={parts} />
      <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0 qm-text-sm">
        {parts.map(({ key, number }) => {
          const right = labels[key] === calloutOf(key).point.label;
          return (
            <li key={key} className="qm-flex qm-items-center qm-gap-2">
              <Mark right={right} />
              <span>
                {number}. {labels[key] || 'No label chosen'}
                {!right && ` (expected: ${calloutOf(key).point.label})`}
              </span>
            </li>
          );
        })}
      </ul>
    </div>
  );
};

export function sailCorrectAnswer(element: ElementInstance) {
  const settings = sailSettingsOf(settingsOf(element));
  return settings.mode === 'task'
    ? { expected: true, mode: 'task', tasks: settings.tasks }
    : { expected: true, mode: 'label', labels: Object.fromEntries(settings.labelPoints.map((key) => [key, calloutOf(key).point.label])) };
}

const validateSail = (element: ElementInstance, value: unknown) => {
  if (!isRequired(element)) return true;
  const settings = sailSettingsOf(settingsOf(element));
  if (!isObject(value)) return false;
  if (settings.mode === 'task') return numbers(value.loggedHeadings).length > 0;
  const labels = labelsOf(value);
  return settings.labelPoints.every((key) => typeof labels[key] === 'string' && labels[key] !== '');
};

export const pointsOfSailDefinition: FormElementDefinition = {
  type: 'PointsOfSailField',
  construct: (id, attributes) => {
    const element = constructQuestion('PointsOfSailField', { mode: 'label', labelPoints: SAIL_CALLOUTS.map((callout) => callout.key), distractors: '', tasks: [], showTaskProgress: true }, null)(id, attributes);
    return { ...element, correctAnswer: sailCorrectAnswer(element) };
  },
  designerBtnElement: { label: 'Points of Sail', category: 'experimental' },
  formComponent: PointsOfSailInput,
  ...GAME_DEFAULTS,
  validate: validateSail,
  baseSchema: (element) =>
    gameChecks(
      (answer) => validateSail(element, answer),
      sailSettingsOf(settingsOf(element)).mode === 'task' ? 'Sail to a target and log your position to answer this question' : 'Name every numbered point of sail to answer this question',
    ).baseSchema(element),
  answerRenderer: pointsOfSailRenderer,
  mockAnswer: (element) => {
    const settings = sailSettingsOf(settingsOf(element));
    if (settings.mode === 'label') return { mode: 'label', labels: Object.fromEntries(settings.labelPoints.map((key, index) => [key, index === settings.labelPoints.length - 1 ? '' : calloutOf(key).point.label])) };
    const reached = settings.tasks.slice(0, -1);
    const logged = reached.map((task) => headingFor(task.angleOffWind, task.tack));
    const achieved = settings.tasks.filter((task) => logged.some((heading) => sailingTaskMet(task, heading))).map((task) => task.id);
    return taskAnswer(settings, logged.at(-1) ?? 90, logged, achieved);
  },
};

registerFormElement(pointsOfSailDefinition);
