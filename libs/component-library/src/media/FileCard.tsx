import { cn } from '@quillmere/ui';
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
    <div className={cn('card file-card', `file-card-${size}`, className)} onClick={onClick}>
      {thumbnail && <img className="card-img-top" src={thumbnail} alt="" />}
      <div className="card-body">
        <div className="card-title qm-font-semibold">{fileName}</div>
        {(fileType || fileSize !== undefined) && (
          <div className="card-text qm-text-sm">{[fileType, fileSize].filter((part) => part !== undefined && part !== '').join(' · ')}</div>
        )}
        {uploaded && <div className="card-text qm-text-sm text-muted">{uploaded}</div>}
        {download && (
          <a className="btn btn-link" href={download} download={fileName} rel="noopener noreferrer">
            Download
          </a>
        )}
      </div>
    </div>
  );
}
