import { KeyboardSensor, MouseSensor, TouchSensor, useSensor, useSensors, type Modifier } from '@dnd-kit/core';
import { sortableKeyboardCoordinates } from '@dnd-kit/sortable';

/** Touch waits for a still press, so a swipe over the tiles still scrolls. */
const TOUCH_CONSTRAINT = { delay: 180, tolerance: 8 };

/** Mouse, touch and keyboard sensors; a book drag starts after 5 pixels, a cloud drag after 4. */
export function useDragSensors(mouseDistancePx: number) {
  return useSensors(
    useSensor(MouseSensor, { activationConstraint: { distance: mouseDistancePx } }),
    useSensor(TouchSensor, { activationConstraint: TOUCH_CONSTRAINT }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
}

export const verticalOnly: Modifier = ({ transform }) => ({ ...transform, x: 0 });
export const horizontalOnly: Modifier = ({ transform }) => ({ ...transform, y: 0 });
