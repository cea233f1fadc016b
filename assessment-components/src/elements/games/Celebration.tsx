import { lazy, Suspense, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

const Confetti = lazy(() => import('react-confetti'));

/**
 * A game's area with its one-shot confetti burst: 250 pieces falling with gravity 0.25 over the
 * area (600 × 400 when it cannot be measured). The burst never blocks presses.
 */
export function CelebrationArea({ burst, children }: { burst: number; children: ReactNode }) {
  const area = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 600, height: 400 });
  useLayoutEffect(() => {
    const box = area.current?.getBoundingClientRect();
    if (burst > 0) setSize(box && box.width > 0 && box.height > 0 ? { width: box.width, height: box.height } : { width: 600, height: 400 });
  }, [burst]);
  return (
    <div ref={area} className="qm-relative">
      {children}
      {burst > 0 && (
        <Suspense fallback={null}>
          <Confetti
            key={burst}
            data-celebration=""
            width={size.width}
            height={size.height}
            numberOfPieces={250}
            gravity={0.25}
            recycle={false}
            style={{ position: 'absolute', inset: 0, pointerEvents: 'none' }}
          />
        </Suspense>
      )}
    </div>
  );
}
