import { Button } from '@quillmere/ui';
import { TriangleAlert } from 'lucide-react';

export function ErrorScreen({
  message,
  onReload,
  onGoBack,
}: {
  message: string;
  onReload?: () => void;
  onGoBack?: () => void;
}) {
  return (
    <div className="qm-reader-error qm-m-auto qm-flex qm-max-w-sm qm-flex-col qm-items-center qm-gap-3 qm-p-6 qm-text-center" role="alert">
      <TriangleAlert className="qm-h-8 qm-w-8 qm-text-destructive" aria-hidden />
      <h6 className="qm-text-base qm-font-semibold">Error Loading Content</h6>
      <p className="qm-text-sm qm-text-muted-foreground">{message}</p>
      <div className="qm-flex qm-justify-center qm-gap-2">
        <Button onClick={onReload}>Retry</Button>
        <Button variant="outline" onClick={onGoBack}>
          Back to safety
        </Button>
      </div>
    </div>
  );
}
