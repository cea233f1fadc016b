import type { OverlayAnnotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, authSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useCallback, useEffect } from 'react';
import { canEditAnnotation } from '../core/constants';
import { isTypingTarget, OFFERED_TOOLS, paletteShortcut, remainingSelection } from './paletteRules';
import { useDrawingSession, type DrawingSessionValue } from './session';

type Item = OverlayAnnotation;

const present = (item: Item | null): item is Item => !!item && !item.deleted;
const itemNow = (session: DrawingSessionValue, id: string) => session.itemNow(id) as Item | null;

/**
 * The item picked with the Select tool as the session shows it: only in drawing mode with Select
 * out, and only while it exists, is not deleted and the user may edit it.
 */
export function useSelectedItem(): Item | undefined {
  const session = useDrawingSession();
  const user = useAppSelector(authSelectors.getUser);
  const selectedId = useAppSelector((state) => annotationsSelectors.getSelectedAnnotation(state)?.id);
  if (!session.active || session.tool !== 'Select' || !selectedId) return undefined;
  const item = itemNow(session, selectedId);
  return present(item) && canEditAnnotation(user, item) ? item : undefined;
}

/** Writes a change of the selected item as one undo step; a delete also lets go of the selection. */
export function useWriteSelected(): (id: string, anno: Item | null) => void {
  const session = useDrawingSession();
  const dispatch = useAppDispatch();
  return useCallback(
    (id, anno) => {
      session.writeExternal(id, anno);
      if (!anno) dispatch(annotationsActions.setSelectedAnnotation(undefined));
    },
    [session, dispatch],
  );
}

/**
 * Keeps the selection honest while drawing mode is on, and gives the document drawing mode's
 * keys: an item an undo took away is let go (so a redo does not bring it back selected), a
 * multiple selection keeps what is left of it while two or more remain, and the palette's
 * shortcuts work anywhere but in a field or a dialog.
 */
export function useDrawingModeUpkeep(): void {
  const session = useDrawingSession();
  const dispatch = useAppDispatch();
  const user = useAppSelector(authSelectors.getUser);
  const selectedId = useAppSelector((state) => annotationsSelectors.getSelectedAnnotation(state)?.id);
  const annotations = useAppSelector(annotationsSelectors.getAnnotations);
  const selected = useSelectedItem();
  const writeSelected = useWriteSelected();
  const { active, tool, multi, setMulti } = session;

  useEffect(() => {
    if (!active || tool !== 'Select' || !selectedId) return;
    const item = itemNow(session, selectedId);
    if (!present(item) || !canEditAnnotation(user, item)) dispatch(annotationsActions.setSelectedAnnotation(undefined));
  }, [active, tool, selectedId, session, user, annotations, dispatch]);

  useEffect(() => {
    if (!active || !multi.length) return;
    const kept = remainingSelection(multi, (id) => present(itemNow(session, id)));
    if (kept !== multi) setMulti(kept);
  }, [active, multi, setMulti, session, annotations]);

  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || isTypingTarget(event.target)) return;
      const action = paletteShortcut(event, OFFERED_TOOLS);
      if (!action) return;
      if (action === 'undo') session.undo();
      else if (action === 'redo') session.redo();
      else if (action === 'done') session.done();
      else if (action === 'delete') {
        if (session.multi.length) {
          session.writeMany(session.multi.map((id) => ({ id, anno: null })));
          session.setMulti([]);
        } else if (selected) writeSelected(selected.id, null);
        else return;
      } else session.setTool(action.tool);
      event.preventDefault();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [active, session, selected, writeSelected]);
}
