import { areaLogger } from '@quillmere/common';

export const fetchWrapperLogger = areaLogger('fetch-wrapper');
export const wrappedFetchLogger = areaLogger('wrappedFetch');
export const onlineStateLogger = areaLogger('Online State');
