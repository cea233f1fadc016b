// Test support that other packages' test pages use; the package's public index does not carry it.
export { useLocalReaderBindings } from './localReaderBindings';
