/** A failure whose message is meant for the user as it stands. */
export class PublicError extends Error {
  constructor(message?: string, options?: ErrorOptions) {
    super(message, options);
    this.name = 'PublicError';
  }
}

/** A call to the assessment service that failed. */
export class ApiError extends PublicError {
  constructor(message = 'An unknown error occurred.', options?: ErrorOptions) {
    super(message, options);
    this.name = 'ApiError';
  }
}
