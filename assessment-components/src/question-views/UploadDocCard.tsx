import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertDialogTrigger,
  Button,
  cn,
} from '@quillmere/ui';
import { format } from 'date-fns';
import { FileText, Trash2 } from 'lucide-react';
import type { UploadDoc } from '../model';
import { openableUrl } from '../runtime/safeUrl';

export interface UploadDocCardProps {
  doc: UploadDoc;
  onDelete?: (docId: string) => void;
  hideDelete?: boolean;
  className?: string;
}

/** "5 Mar 2024 - 14:05": the day, the short month, the year and the 24-hour time. */
export function formatUploadTime(created: string | undefined): string {
  if (!created) return '';
  const time = Date.parse(created);
  return Number.isFinite(time) ? format(new Date(time), 'd MMM yyyy - HH:mm') : '';
}

/** One uploaded file: a preview of an image, its name as a download link, its time and a remove button. */
export function UploadDocCard({ doc, onDelete, hideDelete = false, className }: UploadDocCardProps) {
  const url = openableUrl(doc.presignedURL);
  const name = doc.origFileName || doc.id;
  const uploaded = formatUploadTime(doc.created);
  return (
    <div data-upload-doc={doc.id} className={cn('qm-flex qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-bg-card qm-p-3', className)}>
      {doc.mimeType.includes('image') && url ? (
        <img src={url} alt="" crossOrigin="anonymous" className="qm-h-14 qm-w-14 qm-shrink-0 qm-rounded qm-object-cover" />
      ) : (
        <FileText className="qm-h-8 qm-w-8 qm-shrink-0 qm-text-muted-foreground" aria-hidden />
      )}
      <div className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col">
        {url ? (
          <a href={url} target="_blank" rel="noopener noreferrer" download={name} className="qm-truncate qm-font-medium qm-text-primary hover:qm-underline">
            {name}
          </a>
        ) : (
          <span className="qm-truncate qm-font-medium">{name}</span>
        )}
        {uploaded && <span className="qm-text-xs qm-text-muted-foreground">Uploaded: {uploaded}</span>}
      </div>
      {!hideDelete && onDelete && (
        <AlertDialog>
          <AlertDialogTrigger asChild>
            <Button variant="ghost" size="icon" aria-label={`Remove ${name}`}>
              <Trash2 className="qm-h-4 qm-w-4" />
            </Button>
          </AlertDialogTrigger>
          <AlertDialogContent>
            <AlertDialogHeader>
              <AlertDialogTitle>Remove attachment?</AlertDialogTitle>
              <AlertDialogDescription>{`"${name}" will be removed from this submission. This cannot be undone.`}</AlertDialogDescription>
            </AlertDialogHeader>
            <AlertDialogFooter>
              <AlertDialogCancel>Cancel</AlertDialogCancel>
              <AlertDialogAction onClick={() => onDelete(doc.id)}>Remove</AlertDialogAction>
            </AlertDialogFooter>
          </AlertDialogContent>
        </AlertDialog>
      )}
    </div>
  );
}
