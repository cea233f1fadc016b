import { brandName, getSubdomainAssets, PRODUCT_LOGO, useBrandAssets } from '@quillmere/common';
import { useIsOnline, verifyOnlineStatus } from '@quillmere/fetch-wrapper';
import {
  Badge,
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Input,
  ToggleGroup,
  ToggleGroupItem,
  cn,
} from '@quillmere/ui';
import { isVessa } from '@quillmere/vessa-api';
import { LayoutGrid, List, LogOut, RefreshCw, Search, Settings, User, WifiOff, Map as MapIcon } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { useDebouncedValue } from '../hooks/useDebouncedValue';
import { createLibrarySearch, isSearchShortcut, SEARCH_PAUSE_MS, type SearchGroup, type SearchItem } from '../model/search';
import type { CloudWithBooks } from '../model/specialClouds';
import { useCloudDisplayName } from './cloudDisplayName';

/** How long a press on a result keeps the results open after the pointer comes up. */
export const RESULT_PRESS_HOLD_MS = 700;

export interface TopNavBarProps {
  cards: readonly CloudWithBooks[];
  refresh: () => void;
  refreshing: boolean;
  layout: string;
  setLayout: (layout: 'list' | 'grid') => void;
  onSelectCloud: (cloudId: string) => void;
  onChooseItem: (item: SearchItem, cloud: CloudWithBooks) => void;
  toggleSettings: () => void;
  openTours?: () => void;
  logout: () => void;
  fullName: string;
  email: string | undefined;
  version: string;
  /** The notification bell's place. */
  bell?: React.ReactNode;
  notify: (name: string, description: string) => void;
}

function BrandLogo() {
  const brand = useBrandAssets();
  // The brand's logo, then the address's default logo, then the product's own.
  const chain = useMemo(() => [...new Set([brand.logo, getSubdomainAssets().logo, PRODUCT_LOGO].filter(Boolean))], [brand.logo]);
  const [failed, setFailed] = useState(0);
  useEffect(() => setFailed(0), [chain]);
  return (
    <a href="/" aria-label={`${brandName()} home`} className="qm-flex qm-h-9 qm-shrink-0 qm-items-center">
      <img src={chain[Math.min(failed, chain.length - 1)]} alt="" className="qm-h-9 qm-w-auto" onError={() => setFailed((n) => Math.min(n + 1, chain.length - 1))} />
    </a>
  );
}

function LibrarySearch({ cards, onSelectCloud, onChooseItem }: Pick<TopNavBarProps, 'cards' | 'onSelectCloud' | 'onChooseItem'>) {
  const displayName = useCloudDisplayName();
  const search = useMemo(() => createLibrarySearch(cards, displayName), [cards]); // eslint-disable-line react-hooks/exhaustive-deps
  const [text, setText] = useState('');
  const query = useDebouncedValue(text, SEARCH_PAUSE_MS);
  const groups: SearchGroup[] = useMemo(() => search(query), [search, query]);
  const [open, setOpen] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const pressing = useRef(false);
  const releaseTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isSearchShortcut(event)) return;
      event.preventDefault();
      input.current?.focus();
      setOpen(true);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  useEffect(() => () => clearTimeout(releaseTimer.current), []);

  // A press on a result holds the results open until a little after the pointer comes up, so
  // that the click still lands on it where the field's blur comes first (touch screens).
  const onResultPointerDown = () => {
    pressing.current = true;
    clearTimeout(releaseTimer.current);
    const release = () => {
      window.removeEventListener('pointerup', release);
      window.removeEventListener('pointercancel', release);
      releaseTimer.current = setTimeout(() => {
        pressing.current = false;
      }, RESULT_PRESS_HOLD_MS);
    };
    window.addEventListener('pointerup', release);
    window.addEventListener('pointercancel', release);
  };

  const chooseCloud = (cloud: CloudWithBooks) => {
    onSelectCloud(cloud.id);
    setOpen(false);
  };
  const chooseItem = (item: SearchItem, cloud: CloudWithBooks) => {
    setOpen(false);
    onChooseItem(item, cloud);
  };
  const onKeyDown = (event: ReactKeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape') {
      setText('');
      setOpen(false);
    } else if (event.key === 'Enter' && groups[0]) {
      event.preventDefault();
      chooseCloud(groups[0].cloud);
    }
  };

  return (
    <div className="qm-relative qm-min-w-0 qm-flex-1 qm-max-w-xl" data-tour="library.search">
      <Search className="qm-pointer-events-none qm-absolute qm-left-3 qm-top-1/2 qm-h-4 qm-w-4 -qm-translate-y-1/2 qm-text-muted-foreground" aria-hidden />
      <Input
        ref={input}
        type="search"
        aria-label="Search clouds and content"
        placeholder="Search clouds & content..."
        title="Search clouds and content (Ctrl+K / Cmd+K)"
        className="qm-h-9 qm-pl-9 [&::-webkit-search-cancel-button]:qm-hidden"
        value={text}
        aria-expanded={open}
        onChange={(event) => {
          setText(event.target.value);
          setOpen(true);
        }}
        onFocus={() => setOpen(true)}
        onClick={() => setOpen(true)}
        onBlur={() => {
          if (!pressing.current) setOpen(false);
        }}
        onKeyDown={onKeyDown}
      />
      {open && (
        <div
          role="region"
          aria-label="Cloud and content search results"
          className="qm-absolute qm-left-0 qm-right-0 qm-top-full qm-z-40 qm-mt-1 qm-overflow-y-auto qm-rounded-md qm-border qm-bg-popover qm-p-1 qm-text-popover-foreground qm-shadow-lg"
          style={{ maxHeight: 'min(25rem, 70vh)' }}
          onPointerDown={onResultPointerDown}
        >
          {groups.length === 0 ? (
            <p className="qm-px-3 qm-py-2 qm-text-sm qm-text-muted-foreground">No clouds or content found.</p>
          ) : (
            groups.map((group) => (
              <div key={group.cloud.id} role="group" aria-label={displayName(group.cloud)}>
                <button
                  type="button"
                  className="qm-flex qm-w-full qm-items-center qm-rounded-sm qm-px-3 qm-py-1.5 qm-text-left qm-text-sm qm-font-semibold hover:qm-bg-accent focus-visible:qm-bg-accent focus-visible:qm-outline-none"
                  onClick={() => chooseCloud(group.cloud)}
                >
                  {displayName(group.cloud)}
                </button>
                {group.items.map((item) => (
                  <button
                    key={item.key}
                    type="button"
                    disabled={item.disabled}
                    className="qm-flex qm-w-full qm-flex-col qm-rounded-sm qm-py-1 qm-pl-6 qm-pr-3 qm-text-left qm-text-sm hover:qm-bg-accent focus-visible:qm-bg-accent focus-visible:qm-outline-none disabled:qm-opacity-50"
                    onClick={() => chooseItem(item, group.cloud)}
                  >
                    <span className="qm-truncate">{item.title}</span>
                    <span className="qm-text-xs qm-text-muted-foreground">{item.detail}</span>
                  </button>
                ))}
              </div>
            ))
          )}
        </div>
      )}
    </div>
  );
}

function OfflineControls({ refresh, refreshing, notify }: Pick<TopNavBarProps, 'refresh' | 'refreshing' | 'notify'>) {
  const online = useIsOnline();
  const [checking, setChecking] = useState(false);
  if (!isVessa() || online) return null;
  const check = async () => {
    setChecking(true);
    try {
      if (await verifyOnlineStatus()) refresh();
      else notify('Still offline', 'Could not connect to the server. Please check your internet connection.');
    } finally {
      setChecking(false);
    }
  };
  return (
    <div className="qm-flex qm-items-center qm-gap-1">
      <Badge variant="secondary" title="You are currently offline. Only downloaded books are available." className="qm-gap-1">
        <WifiOff className="qm-h-3.5 qm-w-3.5" aria-hidden />
        Offline
      </Badge>
      <Button variant="ghost" size="icon" aria-label="Check connection and refresh" title="Check connection and refresh" onClick={() => void check()}>
        <RefreshCw className={cn('qm-h-4 qm-w-4', (checking || refreshing) && 'qm-animate-spin')} aria-hidden />
      </Button>
    </div>
  );
}

/** The home page's top bar: the brand, the library search, the offline state, the layout and the account. */
export function TopNavBar(props: TopNavBarProps) {
  const { layout, setLayout, toggleSettings, openTours, logout, fullName, email, version, bell } = props;
  return (
    <header data-qm-home-bar className="qm-sticky qm-top-0 qm-z-30 qm-flex qm-items-center qm-gap-2 qm-border-b qm-bg-background/95 qm-px-3 qm-py-2 qm-backdrop-blur sm:qm-gap-3 sm:qm-px-6">
      <BrandLogo />
      <LibrarySearch cards={props.cards} onSelectCloud={props.onSelectCloud} onChooseItem={props.onChooseItem} />
      <div className="qm-ml-auto qm-flex qm-shrink-0 qm-items-center qm-gap-1 sm:qm-gap-2">
        <OfflineControls refresh={props.refresh} refreshing={props.refreshing} notify={props.notify} />
        <ToggleGroup
          type="single"
          aria-label="Content layout"
          data-tour="library.layout"
          value={layout === 'list' ? 'list' : 'grid'}
          onValueChange={(value) => {
            if (value === 'list' || value === 'grid') setLayout(value);
          }}
        >
          <ToggleGroupItem value="list" aria-label="List view" title="List view">
            <List className="qm-h-4 qm-w-4" aria-hidden />
          </ToggleGroupItem>
          <ToggleGroupItem value="grid" aria-label="Grid view" title="Grid view">
            <LayoutGrid className="qm-h-4 qm-w-4" aria-hidden />
          </ToggleGroupItem>
        </ToggleGroup>
        {bell}
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon" aria-label="Account menu" data-tour="library.accountMenu" className="qm-rounded-full">
              <User className="qm-h-5 qm-w-5" aria-hidden />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end" className="qm-w-56">
            <DropdownMenuLabel title={email} className="qm-truncate">
              {fullName || email}
            </DropdownMenuLabel>
            <DropdownMenuSeparator />
            <DropdownMenuItem onSelect={toggleSettings}>
              <Settings aria-hidden />
              Settings
            </DropdownMenuItem>
            {openTours && (
              <DropdownMenuItem onSelect={openTours}>
                <MapIcon aria-hidden />
                Tours
              </DropdownMenuItem>
            )}
            <DropdownMenuItem onSelect={logout}>
              <LogOut aria-hidden />
              Logout
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <p className="qm-px-2 qm-py-1 qm-text-xs qm-text-muted-foreground">Version: {version}</p>
          </DropdownMenuContent>
        </DropdownMenu>
      </div>
    </header>
  );
}
