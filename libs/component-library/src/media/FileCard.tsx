import { Button, cn } from '@quillmere/ui';
import { safeHttpUrl } from '../content/safeUrl.ts';

export interface FileCardProps {
  fileName: string;
  thumbnailUrl?: string;
  /** The file's address; the download link is offered only for http(s) addresses. */
  fileUrl?: string;
  fileType?: string;
  fileSize?: string | number;
  fileUploader?: string;
  created?: string | number | Date;
  downloadable?: boolean;
  size?: 'sm' | 'md' | 'lg';
  onClick?: () => void;
  className?: string;
}

/** "Uploaded by {uploader} on {date}", with whichever parts are known; empty when neither is. */
export function uploadedText(uploader?: string, created?: FileCardProps['created']): string {
  const date = created !== undefined && created !== '' ? new Date(created) : undefined;
  const validDate = date && !Number.isNaN(date.getTime()) ? date : undefined;
  if (!uploader && !validDate) return '';
  return `Uploaded ${uploader ? `by ${uploader} ` : ''}${validDate ? `on ${validDate.toLocaleDateString()}` : ''}`.trim();
}

export function FileCard({ fileName, thumbnailUrl, fileUrl, fileType, fileSize, fileUploader, created, downloadable, size = 'md', onClick, className }: FileCardProps) {
  const thumbnail = safeHttpUrl(thumbnailUrl);
  const download = downloadable ? safeHttpUrl(fileUrl) : undefined;
  const uploaded = uploadedText(fileUploader, created);
  return (
    <div
      className={cn(
        'card file-card qm-flex qm-flex-col qm-overflow-hidden qm-rounded-lg qm-border qm-bg-card qm-text-card-foreground qm-shadow-sm',
        onClick && 'qm-cursor-pointer hover:qm-shadow-md',
        `file-card-${size}`,
        className,
      )}
      onClick={onClick}
    >
      {thumbnail && <img className="card-img-top qm-aspect-[4/3] qm-w-full qm-bg-muted qm-object-cover" src={thumbnail} alt="" />}
      <div className="card-body qm-flex qm-flex-col qm-gap-1 qm-p-3">
        <div className="card-title qm-break-words qm-font-semibold">{fileName}</div>
        {(fileType || fileSize !== undefined) && (
          <div className="card-text qm-text-sm">{[fileType, fileSize].filter((part) => part !== undefined && part !== '').join(' · ')}</div>
        )}
        {uploaded && <div className="card-text text-muted qm-text-sm qm-text-muted-foreground">{uploaded}</div>}
        {download && (
          <Button asChild variant="link" className="btn btn-link qm-h-auto qm-justify-start qm-p-0">
            <a href={download} download={fileName} rel="noopener noreferrer">
              Download
            </a>
          </Button>
        )}
      </div>
    </div>
  );
}
