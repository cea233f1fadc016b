import { cn } from '@quillmere/ui';
import { Check } from 'lucide-react';
import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';

export interface StepperContextValue {
  activeStep: number;
  nextStep: () => void;
  prevStep: () => void;
  resetSteps: () => void;
  setStep: (step: number) => void;
  isLastStep: boolean;
}

const StepperContext = createContext<StepperContextValue | undefined>(undefined);

export function useStepper(): StepperContextValue {
  const value = useContext(StepperContext);
  if (!value) throw new Error('Tried to use the stepper outside its provider');
  return value;
}

/** Holds the active step of `count` steps for the parts inside it. */
export function StepperProvider({ count, children }: { count: number; children: ReactNode }) {
  const [activeStep, setActiveStep] = useState(0);
  const value = useMemo<StepperContextValue>(
    () => ({
      activeStep,
      nextStep: () => setActiveStep((step) => Math.min(step + 1, count - 1)),
      prevStep: () => setActiveStep((step) => Math.max(step - 1, 0)),
      resetSteps: () => setActiveStep(0),
      setStep: (step) => setActiveStep(Math.max(0, Math.min(step, count - 1))),
      isLastStep: activeStep === count - 1,
    }),
    [activeStep, count],
  );
  return <StepperContext.Provider value={value}>{children}</StepperContext.Provider>;
}

/** The row of step marks; the steps are not buttons. */
export function Stepper({ labels }: { labels: readonly string[] }) {
  const { activeStep } = useStepper();
  return (
    <ol className="qm-flex qm-items-center qm-gap-1" aria-label="Steps">
      {labels.map((label, i) => (
        <li key={label} className="qm-flex qm-flex-1 qm-items-center qm-gap-1" aria-current={i === activeStep ? 'step' : undefined}>
          <span
            title={label}
            className={cn(
              'qm-flex qm-h-7 qm-w-7 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full qm-border qm-text-xs qm-font-semibold',
              i < activeStep && 'qm-border-primary qm-bg-primary qm-text-primary-foreground',
              i === activeStep && 'qm-border-primary qm-text-primary',
              i > activeStep && 'qm-text-muted-foreground',
            )}
          >
            {i < activeStep ? <Check className="qm-h-3.5 qm-w-3.5" aria-hidden /> : i + 1}
            <span className="qm-sr-only">{label}</span>
          </span>
          {i < labels.length - 1 && <span className={cn('qm-h-px qm-flex-1', i < activeStep ? 'qm-bg-primary' : 'qm-bg-border')} aria-hidden />}
        </li>
      ))}
    </ol>
  );
}
