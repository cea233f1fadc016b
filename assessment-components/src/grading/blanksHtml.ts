/** A blank question's text with each "[X]" replaced by what the student put in it. */
export function fillBlanksHtml(textHtml: string, blanks: ReadonlyArray<{ id?: unknown; value?: unknown }>): string {
  const template = document.createElement('template');
  template.innerHTML = textHtml;
  const walker = document.createTreeWalker(template.content, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  while (walker.nextNode()) texts.push(walker.currentNode as Text);
  let index = 0;
  for (const node of texts) {
    const parts = (node.nodeValue ?? '').split('[X]');
    if (parts.length === 1) continue;
    const fragment = document.createDocumentFragment();
    parts.forEach((part, position) => {
      if (position > 0) {
        const blank = blanks.find((entry) => String(entry.id) === String(index)) ?? blanks[index];
        const span = document.createElement('span');
        span.className = 'qm-blank-answer qm-rounded qm-bg-primary/10 qm-px-1 qm-font-medium';
        const text = typeof blank?.value === 'string' ? blank.value : '';
        if (text.replace(/<[^>]*>/g, '').trim() === '') span.textContent = 'No answer';
        else span.innerHTML = text.replace(/^<p[^>]*>|<\/p>$/g, '');
        span.dataset.blankId = String(index);
        fragment.append(span);
        index += 1;
      }
      if (part) fragment.append(document.createTextNode(part));
    });
    node.replaceWith(fragment);
  }
  return template.innerHTML;
}
