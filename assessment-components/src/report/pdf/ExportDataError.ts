/** Question data that cannot be printed: the export stops and shows this message. */
export class ExportDataError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ExportDataError';
  }
}
