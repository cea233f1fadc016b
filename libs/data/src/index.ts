export * from './records';
export * from './envelopes';
export { cloudBookIds, cloudHasBook } from './cloudBooks';
export { newObjectId, isObjectId } from './objectId';
export * from './annotationSchemas';
export {
  annotationContainers,
  createEmptyAnnotation,
  type AnnotationContainer,
  type NewAnnotationParams,
} from './annotationContainers';
export {
  toCreateAnnotation,
  toUpdateAnnotation,
  bookmarkToApi,
  commentToApi,
  cloudToApi,
  type CreateAnnotation,
  type UpdateAnnotation,
} from './wireForms';
export { jwtPayload, getUserScopes, KNOWN_USER_SCOPES, type JWTPayload, type UserScope } from './jwtPayload';
export * from './signInRecords';
export { qmsResource, qmsBookData, tag } from './recordDecoders';
export * from './readerConstants';
export * from './readerTypes';
