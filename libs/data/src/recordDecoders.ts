import { z } from 'zod';

/** Decoders for the records whose fields the client requires as they arrive. */

export const qmsResource = z.looseObject({
  type: z.string(),
  mimeType: z.string(),
  version: z.number(),
  fileName: z.string(),
  fileExt: z.string(),
  finalFileSize: z.number(),
  srcChecksum: z.string(),
  minor: z.number(),
  longId: z.string(),
});

export const qmsBookData = z.looseObject({ resources: z.array(qmsResource) });

export const tag = z.looseObject({
  id: z.string(),
  owner: z.string(),
  name: z.string(),
  bookIds: z.array(z.string()),
  version: z.string(),
  created: z.string(),
  updated: z.string(),
  deleted: z.boolean(),
});
