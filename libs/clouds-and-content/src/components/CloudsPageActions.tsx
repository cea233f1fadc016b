import { trackEvent } from '@quillmere/common';
import { Button, cn } from '@quillmere/ui';
import { Plus, RefreshCw } from 'lucide-react';

export interface CloudsPageActionsProps {
  refresh: () => void;
  refreshing: boolean;
  arranging: boolean;
  /** Whether the user may make clouds: not a student, and allowed to read content. */
  mayCreate: boolean;
  formOpen: boolean;
  openForm: () => void;
}

/** The page's own actions beside its heading: refresh, and a new cloud for those who may make one. */
export function CloudsPageActions({ refresh, refreshing, arranging, mayCreate, formOpen, openForm }: CloudsPageActionsProps) {
  return (
    <>
      <Button
        variant="outline"
        size="sm"
        aria-label="Refresh clouds and content"
        title="Refresh"
        data-tour="library.refresh"
        disabled={refreshing || arranging}
        onClick={refresh}
      >
        <RefreshCw className={cn(refreshing && 'qm-animate-spin')} aria-hidden />
        <span className="qm-hidden sm:qm-inline">Refresh</span>
      </Button>
      {mayCreate && (
        <Button
          size="sm"
          aria-label="Create cloud"
          title="Create cloud"
          data-tour="library.newCloud"
          disabled={formOpen || arranging}
          onClick={() => {
            trackEvent('Webapp/CloudAddClick');
            openForm();
          }}
        >
          <Plus aria-hidden />
          New cloud
        </Button>
      )}
    </>
  );
}
