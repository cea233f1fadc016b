/** A refusal the API answers with a status and an `error` text, the form clients read. */
export class ApiRefusal extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export const refuse = (status: number, message: string): never => {
  throw new ApiRefusal(status, message);
};
