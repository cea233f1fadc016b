import { grabRect, HTMLAnnotationEditor } from '@quillmere/annotations';
import { newObjectId, type HTMLAnnotation, type OverlayAnnotation, type PathAnnotation } from '@quillmere/data';
import { annotationsActions, useAppDispatch } from '@quillmere/state';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@quillmere/ui';
import { GraduationCap, Lock, Pencil, Trash2, Ungroup, Users } from 'lucide-react';
import { useState } from 'react';
import { usePublisherOffered } from './AddResourceDialog';
import { ResourceForm } from './ResourceForm';
import { withResourceValues } from './resourceFormRules';
import { useMediaContent } from './useMediaContent';
import { AudienceMenu } from '../notes/AudienceMenu';
import { AUDIENCES, audienceOf, audienceOptions, type Audience } from '../notes/audience';
import { barPlace, withAudience } from './barRules';
import { canUngroup, ungroupPath } from './groupRules';
import { useWriteSelected } from './selection';
import { itemName } from './selectionRules';
import { BAR_BUTTON, BAR_DELETE, BarDivider, SelectionBar, useViewer } from './SelectionBar';
import { useDrawingSession, type DrawingSessionValue } from './session';

type Item = OverlayAnnotation;

const AUDIENCE_ICONS = { private: Lock, teachers: GraduationCap, class: Users };

export interface ItemBarProps {
  /** The selected item. */
  anno: Item;
  /** The overlay scale: item units to CSS pixels. */
  scale: number;
  /** The page's width on screen. */
  pageWidth: number;
}

/**
 * The selected item's bar: who sees it (the author chooses; others see who does), Ungroup for a
 * drawing of several strokes, Edit for an item with content of its own, and Delete set apart.
 */
export function ItemBar({ anno, scale, pageWidth }: ItemBarProps) {
  const session = useDrawingSession() as unknown as DrawingSessionValue<Item>;
  const write = useWriteSelected();
  const dispatch = useAppDispatch();
  const viewer = useViewer();
  const [editing, setEditing] = useState(false);

  const name = itemName(anno.type);
  const lower = name.toLowerCase();
  const own = anno.author === viewer.userId;
  const audience = audienceOf(anno, viewer.cloudId);
  const frame = grabRect(anno.type, anno.data?.rect, anno.data);
  const place = barPlace({ x: frame.x * scale, y: frame.y * scale, width: frame.width * scale, height: frame.height * scale }, pageWidth);

  const share = (next: Audience) => {
    const changed = withAudience(session.itemNow(anno.id), next, viewer, new Date().toISOString());
    if (changed) write(changed.id, changed);
  };
  const ungroup = () => {
    const parts = ungroupPath(anno as PathAnnotation, newObjectId, new Date().toISOString()) as unknown as Item[];
    session.writeMany(parts.map((part) => ({ id: part.id, anno: part })));
    dispatch(annotationsActions.setSelectedAnnotation(undefined));
    session.setMulti(parts.map((part) => part.id));
  };
  // Pictures and clips are edited in the resource form, which keeps each its own kind.
  const resource = anno.type === 'Image' || anno.type === 'Media';
  const editable = anno.type === 'HTML' || (resource && own);

  return (
    <>
      <SelectionBar
        label={`${name} options`}
        dataName="data-item-bar"
        place={place}
        note={viewer.isStudent && own && audience === 'class' ? 'Your teacher reviews this before the cloud sees it.' : undefined}
      >
        {own ? (
          <AudienceMenu value={audience} options={audienceOptions(viewer.hasTeachers, audience, viewer.cloudId)} onChange={share} subject={`this ${lower}`} />
        ) : (
          <ReadOnlyAudience audience={audience} />
        )}
        {canUngroup(anno, viewer.userId) && (
          <button type="button" className={BAR_BUTTON} title="Split into one drawing per stroke" onClick={ungroup}>
            <Ungroup aria-hidden className="qm-h-4 qm-w-4" />
            Ungroup
          </button>
        )}
        {editable && (
          <button type="button" className={BAR_BUTTON} onClick={() => setEditing(true)}>
            <Pencil aria-hidden className="qm-h-3.5 qm-w-3.5" />
            {`Edit ${lower}`}
          </button>
        )}
        <BarDivider />
        <button type="button" className={BAR_DELETE} aria-label={`Delete ${lower}`} title="Delete (Del)" onClick={() => write(anno.id, null)}>
          <Trash2 aria-hidden className="qm-h-4 qm-w-4" />
        </button>
      </SelectionBar>
      {editing && anno.type === 'HTML' && (
        <Dialog open onOpenChange={(open) => !open && setEditing(false)}>
          <DialogContent className="qm-max-w-2xl">
            <DialogHeader>
              <DialogTitle>{`Edit ${lower}`}</DialogTitle>
              <DialogDescription className="qm-sr-only">Change the note’s text and how it shows on the page.</DialogDescription>
            </DialogHeader>
            <HTMLAnnotationEditor
              annotation={anno as HTMLAnnotation}
              onCancel={() => setEditing(false)}
              onChange={(edited) => {
                setEditing(false);
                write(edited.id, { ...edited, clientUpdated: new Date().toISOString() } as Item);
              }}
            />
          </DialogContent>
        </Dialog>
      )}
      {editing && resource && (
        <EditResourceDialog
          anno={anno}
          title={`Edit ${lower}`}
          onDone={(edited) => {
            setEditing(false);
            if (edited) write(edited.id, edited);
          }}
        />
      )}
    </>
  );
}

function EditResourceDialog({ anno, title, onDone }: { anno: Item; title: string; onDone(edited: Item | undefined): void }) {
  const { mediaContent, uploadMedia } = useMediaContent();
  const publisherOffered = usePublisherOffered();
  return (
    <Dialog open onOpenChange={(open) => !open && onDone(undefined)}>
      <DialogContent className="qm-max-w-lg" data-keeps-drawing="">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription className="qm-sr-only">Change what it shows and how.</DialogDescription>
        </DialogHeader>
        <ResourceForm
          existing={anno as never}
          submitLabel="Save"
          mediaContent={mediaContent as never}
          uploadMedia={uploadMedia}
          publisherOffered={publisherOffered}
          onCancel={() => onDone(undefined)}
          onSubmit={(values) => onDone(withResourceValues(anno as never, values, new Date().toISOString()) as Item)}
        />
      </DialogContent>
    </Dialog>
  );
}

/** Another person's item: who sees it, which only its author can change. */
function ReadOnlyAudience({ audience }: { audience: Audience }) {
  const info = AUDIENCES.find((entry) => entry.value === audience)!;
  const Icon = AUDIENCE_ICONS[audience];
  return (
    <span
      className="qm-inline-flex qm-h-7 qm-items-center qm-gap-1.5 qm-rounded-full qm-border qm-border-slate-200 qm-px-2 qm-text-xs qm-font-medium qm-text-slate-600"
      title={`${info.label}. Only the person who made it can change who sees it.`}
      data-audience={audience}
    >
      <Icon aria-hidden className="qm-h-3.5 qm-w-3.5" />
      {info.label}
    </span>
  );
}
