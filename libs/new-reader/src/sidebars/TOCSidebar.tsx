import type { TOCItem } from '@quillmere/data';
import { SidebarContainer } from './SidebarContainer';
import { TOC } from './TOC';

export interface TOCSidebarProps {
  open: boolean;
  onClose(): void;
  outline: TOCItem[];
  onSelect(item: TOCItem): void;
}

/** The book's table of contents in a sheet. */
export function TOCSidebar({ open, onClose, outline, onSelect }: TOCSidebarProps) {
  return (
    <SidebarContainer title="Table of contents" open={open} onClose={onClose}>
      <nav aria-label="Table of contents" className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto qm-py-2">
        <TOC items={outline} onSelect={onSelect} />
      </nav>
    </SidebarContainer>
  );
}
