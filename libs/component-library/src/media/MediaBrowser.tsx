import * as React from 'react';
import { Modal, ModalBody, ModalHeader, ModalTitle } from '../overlays/Modal.tsx';
import { FileCard, type FileCardProps } from './FileCard.tsx';
import { SearchForm } from '../adapters/SearchForm.tsx';
import { Button, cn } from '@quillmere/ui';

export interface MediaTag<T extends FileCardProps = FileCardProps> {
  tagName: string;
  data: T[];
}

export interface MediaBrowserProps<T extends FileCardProps = FileCardProps> {
  isOpen: boolean;
  content: Record<string, MediaTag<T>>;
  onSelect?: (file: T) => void;
  onSearch?: (text: string) => void;
  searchable?: boolean;
  detailed?: boolean;
  triggerShowMore?: () => void;
  toggle?: () => void;
  title?: React.ReactNode;
}

export function MediaBrowser<T extends FileCardProps>({
  isOpen,
  content,
  onSelect,
  onSearch,
  searchable,
  detailed,
  triggerShowMore,
  toggle,
  title,
}: MediaBrowserProps<T>) {
  const keys = React.useMemo(() => Object.keys(content).sort(), [content]);
  const [activeKey, setActiveKey] = React.useState(keys[0]);
  // New content starts again on its first tag in sorted order.
  React.useEffect(() => setActiveKey(keys[0]), [keys]);
  const files = (activeKey && content[activeKey]?.data) || [];

  return (
    <Modal isOpen={isOpen} toggle={toggle} size="xl">
      <ModalHeader>
        <ModalTitle>{title}</ModalTitle>
      </ModalHeader>
      <ModalBody>
        {searchable && onSearch && <SearchForm onSearch={onSearch} />}
        <div role="tablist" className="nav nav-tabs qm-mb-3 qm-flex qm-flex-wrap qm-gap-1 qm-border-b">
          {keys.map((key) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={key === activeKey}
              className={cn(
                '-qm-mb-px qm-border-b-2 qm-px-3 qm-py-2 qm-text-sm qm-font-medium',
                key === activeKey ? 'nav-link active qm-border-primary qm-text-primary' : 'nav-link qm-border-transparent qm-text-muted-foreground hover:qm-text-foreground',
              )}
              onClick={() => setActiveKey(key)}
            >
              {content[key].tagName}
            </button>
          ))}
        </div>
        <div role="tabpanel" className={detailed ? 'list-group qm-flex qm-flex-col qm-divide-y qm-rounded-md qm-border' : 'qm-grid qm-grid-cols-2 md:qm-grid-cols-4 qm-gap-3'}>
          {files.map((file, index) =>
            detailed ? (
              <button
                key={index}
                type="button"
                className="list-group-item list-group-item-action qm-px-3 qm-py-2 qm-text-left qm-text-sm hover:qm-bg-accent"
                onClick={() => onSelect?.(file)}
              >
                {file.fileName}
                {file.fileType && <span className="text-muted qm-text-muted-foreground"> · {file.fileType}</span>}
              </button>
            ) : (
              <FileCard key={index} {...file} onClick={() => onSelect?.(file)} />
            ),
          )}
        </div>
        {triggerShowMore && (
          <Button variant="link" className="btn btn-link qm-mt-2" onClick={triggerShowMore}>
            Show more
          </Button>
        )}
      </ModalBody>
    </Modal>
  );
}
