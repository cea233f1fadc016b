// Test support for other packages' tests and test pages (`@quillmere/common/testing`): what runs
// in a browser. The stand-in for the analytics services is a server, `@quillmere/common/testing/loopback`.
export { fakeJwt } from './fakeJwt';
/** Which of the two analytics services the page started. */
export { activeServices } from '../analytics/services';
