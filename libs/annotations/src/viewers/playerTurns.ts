import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';

/**
 * Making a media element with an address is costly in WebKitGTK: the web view builds the element's
 * media pipeline and its controls on the page's thread, about a tenth of a second per element,
 * whatever its `preload` says. A page with many clips would stall for seconds if all its players
 * were made at once, so the clips take turns: one player is made at a time, and the page draws a
 * frame (and runs its timers and presses) between one player and the next.
 */

/** How long one player may hold its turn while its address is being resolved. */
export const PLAYER_TURN_LIMIT_MS = 1500;

interface Ticket {
  grant: () => void;
  state: 'waiting' | 'holding' | 'done';
  timer?: ReturnType<typeof setTimeout>;
}

const waiting: Ticket[] = [];
let holder: Ticket | null = null;
// The next grant waiting for its frame, if any.
let scheduled: object | null = null;

function grantNext(): void {
  if (holder) return;
  const next = waiting.shift();
  if (!next) return;
  holder = next;
  next.state = 'holding';
  next.timer = setTimeout(() => release(next), PLAYER_TURN_LIMIT_MS);
  next.grant();
}

/** The longest wait for a frame before the next player is made anyway (a hidden view draws none). */
const FRAME_WAIT_MS = 100;

function scheduleNext(): void {
  if (scheduled || holder || waiting.length === 0) return;
  const own = {};
  scheduled = own;
  // After the next frame, so that the page is drawn between one player and the next.
  const next = () => {
    if (scheduled !== own) return;
    scheduled = null;
    clearTimeout(fallback);
    grantNext();
  };
  const fallback = setTimeout(next, FRAME_WAIT_MS);
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(next, 0));
}

function release(ticket: Ticket): void {
  if (ticket.state === 'done') return;
  if (ticket.state === 'waiting') waiting.splice(waiting.indexOf(ticket), 1);
  clearTimeout(ticket.timer);
  ticket.state = 'done';
  if (holder === ticket) holder = null;
  scheduleNext();
}

/**
 * Waits for this player's turn once `wanted` holds: answers whether the player may be made now,
 * and the function that ends the turn (call it once the media element is in the page). The turn
 * also ends when the player goes away, or after `PLAYER_TURN_LIMIT_MS`, so that a slow download
 * never holds the other clips back.
 */
export function usePlayerTurn(wanted: boolean): { granted: boolean; done: () => void } {
  const [granted, setGranted] = useState(false);
  const ticket = useRef<Ticket | null>(null);
  useEffect(() => {
    if (!wanted) return;
    const own: Ticket = { grant: () => setGranted(true), state: 'waiting' };
    ticket.current = own;
    waiting.push(own);
    scheduleNext();
    return () => release(own);
  }, [wanted]);
  const done = useCallback(() => {
    if (ticket.current) release(ticket.current);
  }, []);
  return { granted, done };
}

/** How far outside the window a clip counts as near it. */
const NEAR_VIEW_MARGIN = '200px';

/**
 * Whether the element has come near the window; once it has, it stays so. Where the web view
 * cannot tell (no intersection observer), everything counts as near.
 */
export function useNearView(element: RefObject<Element | null>): boolean {
  const [near, setNear] = useState(() => typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    const target = element.current;
    if (near || !target) return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) setNear(true);
    }, { rootMargin: NEAR_VIEW_MARGIN });
    observer.observe(target);
    return () => observer.disconnect();
  }, [element, near]);
  return near;
}
