/** The policy every section's frame starts with: no script and no plug-in of the book runs. */
export const SECTION_CONTENT_POLICY = "script-src 'none'; object-src 'none'";

/** The type a book's script is given so that no engine runs it. */
export const INERT_SCRIPT_TYPE = 'text/x-inert-script';

const XHTML = 'http://www.w3.org/1999/xhtml';

/** A URL that runs script when followed, whatever its case and the blanks before or in it. */
function isScriptUrl(value: string): boolean {
  // Browsers ignore control characters and blanks in a scheme, so "java\tscript:" runs too.
  // eslint-disable-next-line no-control-regex
  return value.replace(/[\u0000-\u0020\u007f]/g, '').toLowerCase().startsWith('javascript:');
}

/**
 * Makes a section's document inert before it is shown or read for pages. Section frames must
 * allow scripts, because on WebKit the reader's own listeners in a frame run only then; so the
 * book's own code is stopped here instead:
 * - a content-security policy first in the head blocks scripts, handlers and javascript: links;
 * - every script gets a type no engine runs and loses its source, but keeps its element and its
 *   text, since removing either would move the places (CFIs) and page starts of what follows;
 * - event-handler attributes and javascript: URLs are removed (attributes take no part in CFIs).
 * A document without a head gets no policy: adding a head would move the body's place.
 */
export function hardenSection(doc: Document): void {
  const head = doc.getElementsByTagName('head')[0];
  if (head) {
    const policy = doc.createElementNS(head.namespaceURI ?? XHTML, 'meta');
    policy.setAttribute('http-equiv', 'Content-Security-Policy');
    policy.setAttribute('content', SECTION_CONTENT_POLICY);
    head.insertBefore(policy, head.firstChild);
  }
  const elements = doc.getElementsByTagName('*');
  for (let i = 0; i < elements.length; i++) {
    const element = elements[i];
    if (element.localName === 'script') {
      element.setAttribute('type', INERT_SCRIPT_TYPE);
      element.removeAttribute('src');
      element.removeAttributeNS('http://www.w3.org/1999/xlink', 'href');
    }
    for (const attribute of Array.from(element.attributes)) {
      if (attribute.localName.toLowerCase().startsWith('on') || isScriptUrl(attribute.value)) {
        element.removeAttributeNode(attribute);
      }
    }
  }
}
