// A form as the bytes of a multipart/form-data body. WebKit cannot read a form that holds a file
// back out of a Request ("Unable to read form data blob"), so forms are encoded here, field by
// field, the way the web view would send them.
//
// The encoded fields and the files themselves are put together as one blob and read once: a large
// upload is then held in the page as the body alone, not also as the file's own copy and the
// pieces the body was joined from.

const quoted = (name: string) => name.replace(/\r/g, '%0D').replace(/\n/g, '%0A').replace(/"/g, '%22');

function boundary(): string {
  const random = Array.from(crypto.getRandomValues(new Uint8Array(12)), (b) => b.toString(16).padStart(2, '0')).join('');
  return `----VessaFormBoundary${random}`;
}

export async function encodeMultipart(form: FormData): Promise<{ bytes: Uint8Array; contentType: string }> {
  const mark = boundary();
  const encoder = new TextEncoder();
  const parts: BlobPart[] = [];
  for (const [name, value] of form.entries()) {
    const disposition = `--${mark}\r\nContent-Disposition: form-data; name="${quoted(name)}"`;
    if (typeof value === 'string') {
      parts.push(encoder.encode(`${disposition}\r\n\r\n${value.replace(/\r?\n|\r/g, '\r\n')}\r\n`));
    } else {
      parts.push(encoder.encode(`${disposition}; filename="${quoted(value.name)}"\r\nContent-Type: ${value.type || 'application/octet-stream'}\r\n\r\n`));
      parts.push(value, encoder.encode('\r\n'));
    }
  }
  parts.push(encoder.encode(`--${mark}--\r\n`));
  // No type: the blob's bytes are the body, its type is the form's content type below.
  const bytes = new Uint8Array(await new Blob(parts).arrayBuffer());
  return { bytes, contentType: `multipart/form-data; boundary=${mark}` };
}
