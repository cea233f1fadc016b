type Setter<T> = (value: T) => void;

const eventCallbacks = new WeakMap<Setter<never>, (event: { target: { value: unknown } }) => void>();
const secondArgCallbacks = new WeakMap<Setter<never>, (first: unknown, second: unknown) => void>();

/**
 * An input change handler that passes the target's value to `setter`. The same
 * setter always gets the same handler, so components do not re-render for a
 * new function on every render.
 */
export function makeEventChangeCb<T = string>(setter: Setter<T>): (event: { target: { value: T } }) => void {
  let callback = eventCallbacks.get(setter as Setter<never>);
  if (!callback) {
    callback = (event) => setter(event.target.value as T);
    eventCallbacks.set(setter as Setter<never>, callback);
  }
  return callback as (event: { target: { value: T } }) => void;
}

/** A change handler that passes its second argument (as some UI kits' controls give the value) to `setter`. */
export function makeSecondArgChangeCb<T>(setter: Setter<T>): (first: unknown, value: T) => void {
  let callback = secondArgCallbacks.get(setter as Setter<never>);
  if (!callback) {
    callback = (_first, second) => setter(second as T);
    secondArgCallbacks.set(setter as Setter<never>, callback);
  }
  return callback as (first: unknown, value: T) => void;
}
