import { getApiv14 } from './clients';

export interface UploadFileArgs {
  file: Blob;
  fileType: string;
  fileExtension?: string;
  fileName?: string;
  fileSubType?: string;
  params?: Record<string, string>;
}

function uploadFile({ file, fileType, fileExtension, fileName, fileSubType, params }: UploadFileArgs) {
  const form = new FormData();
  form.append('file', file, fileName ?? (file instanceof File ? file.name : 'file'));
  form.append('fileType', fileType);
  if (fileExtension !== undefined) form.append('fileExtension', fileExtension);
  if (fileSubType !== undefined) form.append('fileSubType', fileSubType);
  if (fileName !== undefined) form.append('fileName', fileName);
  return getApiv14().post('/upload_file', form, { params, headers: { 'Content-Type': 'multipart/form-data' } });
}

export const App = { uploadFile };
