import { cn } from '@quillmere/ui';
import { Check, X } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { constructQuestion, isRequired, settingsOf } from '../inputRule';
import { registerFormElement } from '../registry';
import type { AnswerRenderer, ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { ChoiceSelect } from '../choice/pieces';
import { GAME_DEFAULTS, gameChecks } from '../games/gameTypes';
import { MixingConsole } from './MixingConsole';
import {
  MIXING_PARTS,
  boardAtTargets,
  labelChoices,
  mixingControlReading,
  mixingSettingsOf,
  mixingTaskDone,
  mixingTaskText,
  readBoardState,
  type MixingBoardState,
  type MixingPart,
  type MixingSettings,
} from './simulatorRules';

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const labelsOf = (value: unknown): Record<string, string> => (isObject(value) && isObject(value.labels) ? (value.labels as Record<string, string>) : {});
const NOT_SET_UP = "This question hasn't been set up yet.";

export const Mark = ({ right }: { right: boolean }) =>
  right ? <Check aria-label="right" className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-emerald-600" /> : <X aria-label="wrong" className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-red-600" />;

const calloutsOf = (settings: MixingSettings) => Object.fromEntries(settings.labelParts.map((part, index) => [part, index + 1])) as Partial<Record<MixingPart, number>>;

/** A task list with the count done and ticks, shared by the two simulators. */
export function TaskList({ heading, items, showProgress }: { heading: string; items: Array<{ id: string; text: string; done: boolean }>; showProgress: boolean }) {
  const done = items.filter((item) => item.done).length;
  return (
    <div className="qm-flex qm-flex-col qm-gap-1.5">
      <div className="qm-flex qm-items-baseline qm-gap-3">
        <p className="qm-m-0 qm-text-sm qm-font-semibold">{heading}</p>
        {showProgress && <span className="qm-text-sm qm-text-muted-foreground">{`${done} of ${items.length} done`}</span>}
      </div>
      <ol className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0 qm-text-sm">
        {items.map((item, index) => (
          <li key={item.id} data-task-done={(showProgress && item.done) || undefined} className={cn('qm-flex qm-items-center qm-gap-2', showProgress && item.done && 'qm-text-muted-foreground qm-line-through')}>
            <span className="qm-w-5 qm-text-right qm-tabular-nums">{index + 1}.</span>
            {showProgress && item.done && <Check aria-label="done" className="qm-h-4 qm-w-4 qm-text-emerald-600" />}
            <span>{item.text}</span>
          </li>
        ))}
      </ol>
    </div>
  );
}

/** The numbered drop-downs of a labelling question. */
export function LabelPicks({ parts, choices, labels, placeholder, disabled, onPick }: { parts: Array<{ key: string; number: number }>; choices: string[]; labels: Record<string, string>; placeholder: string; disabled: boolean; onPick: (key: string, label: string) => void }) {
  return (
    <ol className="qm-m-0 qm-grid qm-list-none qm-gap-2 qm-p-0 sm:qm-grid-cols-2">
      {parts.map(({ key, number }) => (
        <li key={key} className="qm-flex qm-items-center qm-gap-2">
          <span className="qm-flex qm-h-6 qm-w-6 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full qm-bg-amber-400 qm-text-xs qm-font-bold qm-text-slate-950">{number}</span>
          <ChoiceSelect aria-label={`Part ${number}`} value={labels[key] ?? ''} disabled={disabled} onChange={(event) => onPick(key, event.target.value)} className="qm-min-w-0 qm-flex-1">
            <option value="">{placeholder}</option>
            {choices.map((choice) => (
              <option key={choice} value={choice}>
                {choice}
              </option>
            ))}
          </ChoiceSelect>
        </li>
      ))}
    </ol>
  );
}

function answerOf(settings: MixingSettings, board: MixingBoardState) {
  return { mode: 'adjust' as const, board, tasksCompleted: settings.tasks.filter((task) => mixingTaskDone(task, board)).length, totalTasks: settings.tasks.length };
}

function MixingBoardInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid } = props;
  const settings = mixingSettingsOf(settingsOf(element));
  const [labels, setLabels] = useState(() => labelsOf(defaultValue));
  const [board, setBoard] = useState(() => readBoardState(isObject(defaultValue) ? defaultValue.board : undefined, settings.channelCount));
  const shownSaved = useRef(defaultValue);
  if (shownSaved.current !== defaultValue) {
    shownSaved.current = defaultValue;
    setLabels(labelsOf(defaultValue));
    setBoard(readBoardState(isObject(defaultValue) ? defaultValue.board : undefined, settings.channelCount));
  }
  const [touched, setTouched] = useState(false);
  const invalid = isInvalid && !touched;
  let body: ReactNode;
  if (settings.mode === 'label') {
    if (settings.labelParts.length === 0) body = <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">{NOT_SET_UP}</p>;
    else {
      const choices = labelChoices([...settings.labelParts.map((part) => MIXING_PARTS[part]), ...settings.distractors]);
      body = (
        <div className="qm-flex qm-flex-col qm-gap-3">
          <MixingConsole board={readBoardState(undefined, settings.channelCount)} names={settings.channelNames} disabled callouts={calloutsOf(settings)} />
          <LabelPicks
            parts={settings.labelParts.map((part, index) => ({ key: part, number: index + 1 }))}
            choices={choices}
            labels={labels}
            placeholder="Name this part..."
            disabled={isAutofilled}
            onPick={(key, label) => {
              const next = { ...labels, [key]: label };
              setLabels(next);
              setTouched(true);
              submitValue(element.id, { mode: 'label', labels: next });
            }}
          />
        </div>
      );
    }
  } else if (settings.tasks.length === 0) body = <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">{NOT_SET_UP}</p>;
  else {
    body = (
      <div className="qm-flex qm-flex-col qm-gap-3">
        <TaskList heading="Your mixing tasks" showProgress={settings.showTaskProgress} items={settings.tasks.map((task) => ({ id: task.id, text: mixingTaskText(task, settings.channelNames), done: mixingTaskDone(task, board) }))} />
        <MixingConsole
          board={board}
          names={settings.channelNames}
          disabled={isAutofilled}
          onChange={(next) => {
            setBoard(next);
            setTouched(true);
            submitValue(element.id, answerOf(settings, next));
          }}
        />
      </div>
    );
  }
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      {body}
    </QuestionFrame>
  );
}

/** The marking and review picture of an answer or of the expected answer. */
export const mixingBoardRenderer: AnswerRenderer = ({ element, value }) => {
  if (!isObject(value)) return <span className="qm-italic qm-text-muted-foreground">No answer provided</span>;
  const settings = mixingSettingsOf(settingsOf(element));
  const expected = value.expected === true;
  if (value.mode === 'adjust' || (expected && settings.mode === 'adjust')) {
    if (expected) {
      return (
        <div className="qm-flex qm-flex-col qm-gap-2">
          <MixingConsole board={boardAtTargets(settings)} names={settings.channelNames} disabled />
          {settings.tasks.length === 0 ? (
            <span className="qm-text-sm qm-italic qm-text-muted-foreground">No tasks set</span>
          ) : (
            <ol className="qm-m-0 qm-list-decimal qm-pl-5 qm-text-sm">
              {settings.tasks.map((task) => (
                <li key={task.id}>{mixingTaskText(task, settings.channelNames)}</li>
              ))}
            </ol>
          )}
        </div>
      );
    }
    const board = readBoardState(value.board, settings.channelCount);
    const done = settings.tasks.filter((task) => mixingTaskDone(task, board)).length;
    return (
      <div className="qm-flex qm-flex-col qm-gap-2">
        <MixingConsole board={board} names={settings.channelNames} disabled />
        {settings.tasks.length === 0 ? (
          <span className="qm-text-sm qm-italic qm-text-muted-foreground">No tasks were set for this question</span>
        ) : (
          <>
            <p className="qm-m-0 qm-text-sm qm-font-semibold">{`Completed ${done} of ${settings.tasks.length} tasks`}</p>
            <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0 qm-text-sm">
              {settings.tasks.map((task) => (
                <li key={task.id} className="qm-flex qm-items-center qm-gap-2">
                  <Mark right={mixingTaskDone(task, board)} />
                  <span>{`${mixingTaskText(task, settings.channelNames)} — set to ${mixingControlReading(task, board)}`}</span>
                </li>
              ))}
            </ul>
          </>
        )}
      </div>
    );
  }
  const labels = labelsOf(value);
  if (expected) {
    return settings.labelParts.length === 0 ? (
      <span className="qm-text-sm qm-italic qm-text-muted-foreground">No parts selected</span>
    ) : (
      <ol className="qm-m-0 qm-list-decimal qm-pl-5 qm-text-sm">
        {settings.labelParts.map((part) => (
          <li key={part}>{labels[part] ?? MIXING_PARTS[part]}</li>
        ))}
      </ol>
    );
  }
  return (
    <div className="qm-flex qm-flex-col qm-gap-2">
      <MixingConsole board={readBoardState(undefined, settings.channelCount)} names={settings.channelNames} disabled callouts={calloutsOf(settings)} />
      {settings.labelParts.length === 0 ? (
        <span className="qm-text-sm qm-italic qm-text-muted-foreground">No parts to label</span>
      ) : (
        <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0 qm-text-sm">
          {settings.labelParts.map((part, index) => {
            const chosen = labels[part];
            const right = chosen === MIXING_PARTS[part];
            return (
              <li key={part} className="qm-flex qm-items-center qm-gap-2">
                <Mark right={right} />
                <span>
                  {index + 1}. {chosen || 'No label chosen'}
                  {!right && ` (expected: ${MIXING_PARTS[part]})`}
                </span>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
};

/** The expected answer a new mixing board starts with. */
export function mixingCorrectAnswer(element: ElementInstance) {
  const settings = mixingSettingsOf(settingsOf(element));
  return settings.mode === 'adjust'
    ? { expected: true, mode: 'adjust', tasks: settings.tasks }
    : { expected: true, mode: 'label', labels: Object.fromEntries(settings.labelParts.map((part) => [part, MIXING_PARTS[part]])) };
}

const MIXING_LABEL_MESSAGE = 'Name every numbered part to answer this question';
const MIXING_ADJUST_MESSAGE = 'Adjust the mixing board to answer this question';

export const mixingBoardDefinition: FormElementDefinition = {
  type: 'MixingBoardField',
  construct: (id, attributes) => {
    const element = constructQuestion('MixingBoardField', { mode: 'label', channelCount: 4, channelNames: 'Vocals, Guitar, Bass, Drums', labelParts: ['gain', 'pan', 'mute', 'fader', 'master'], distractors: '', tasks: [], showTaskProgress: true }, null)(id, attributes);
    return { ...element, correctAnswer: mixingCorrectAnswer(element) };
  },
  designerBtnElement: { label: 'Mixing Board', category: 'experimental' },
  formComponent: MixingBoardInput,
  ...GAME_DEFAULTS,
  validate: (element, value) => {
    if (!isRequired(element)) return true;
    const settings = mixingSettingsOf(settingsOf(element));
    if (settings.mode === 'adjust') return isObject(value) && isObject(value.board);
    const labels = labelsOf(value);
    return isObject(value) && settings.labelParts.every((part) => typeof labels[part] === 'string' && labels[part] !== '');
  },
  baseSchema: (element) => {
    const adjust = mixingSettingsOf(settingsOf(element)).mode === 'adjust';
    return gameChecks((answer) => mixingBoardDefinition.validate(element, answer), adjust ? MIXING_ADJUST_MESSAGE : MIXING_LABEL_MESSAGE).baseSchema(element);
  },
  answerRenderer: mixingBoardRenderer,
  mockAnswer: (element) => {
    const settings = mixingSettingsOf(settingsOf(element));
    if (settings.mode === 'label') {
      const labels = Object.fromEntries(settings.labelParts.map((part, index) => [part, index === settings.labelParts.length - 1 ? '' : MIXING_PARTS[part]]));
      return { mode: 'label', labels };
    }
    const board = boardAtTargets({ ...settings, tasks: settings.tasks.slice(0, -1) });
    return answerOf(settings, board);
  },
};

registerFormElement(mixingBoardDefinition);
