import { areaLogger } from '@quillmere/common';

export const fetchWrapperLogger = areaLogger('fetch-wrapper');
export const wrappedFetchLogger = areaLogger('wrappedFetch');
export const onlineStateLogger = areaLogger('Online State');
export const offlineCacheLogger = areaLogger('offline-cache');
export const outboxLogger = areaLogger('outbox');
export const fullLoadLogger = areaLogger('getAllVessaRequest');
