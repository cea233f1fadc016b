export { ReaderRoute } from './ReaderRoute';
export { installReaderRoads } from './installReaderRoads';
