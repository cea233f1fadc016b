import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { Comment } from '@quillmere/data';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CardComments } from './CardComments';

const HIGHLIGHT = 'h1';
const comment = (id: string, created: string, authorId: string, text: string, extra: Partial<Comment> = {}): Comment =>
  ({ id, created, updated: created, authorId, subjectId: HIGHLIGHT, subjectType: 'Annotation', text, version: '2', visibleInClouds: [], deleted: false, ...extra }) as Comment;

afterEach(cleanup);

/** Answers a send when told, so a test can type while it is on its way. */
function heldSend() {
  let answer: (ok: boolean) => void = () => {};
  const send = vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve)));
  return { send, answer: (ok: boolean) => act(async () => answer(ok)) };
}

function show(send: (text: string) => Promise<boolean>, comments: Comment[] = []) {
  render(<CardComments highlightId={HIGHLIGHT} comments={comments} userId="me" users={[{ id: 't', firstName: 'Tara', lastName: 'Teacher' }]} send={send} />);
  return screen.getByRole('textbox', { name: 'Write a comment' }) as HTMLTextAreaElement;
}

describe("a highlight's comments on the card", () => {
  it('lists its own comments that are not deleted, oldest first, with their authors', () => {
    show(vi.fn(), [
      comment('c2', '2024-02-02T10:00:00.000Z', 'me', 'second'),
      comment('c1', '2024-02-01T10:00:00.000Z', 't', 'first'),
      comment('c3', '2024-02-03T10:00:00.000Z', 'me', 'gone', { deleted: true }),
      comment('c4', '2024-02-04T10:00:00.000Z', 'me', 'elsewhere', { subjectId: 'other' }),
    ]);
    const items = screen.getAllByRole('listitem');
    expect(items.map((item) => item.textContent)).toEqual(['Tara Teacherfirst', 'Yousecond']);
    expect(items.map((item) => item.dataset.commentOn)).toEqual([HIGHLIGHT, HIGHLIGHT]);
  });

  it('says so when there are none, and sends nothing blank', () => {
    const send = vi.fn();
    const field = show(send);
    expect(screen.getByText('No comments yet.')).toBeTruthy();
    fireEvent.change(field, { target: { value: '   ' } });
    expect((screen.getByRole('button', { name: 'Send' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(send).not.toHaveBeenCalled();
  });

  it.each([
    ['Shift+Enter', { key: 'Enter', shiftKey: true }, 0],
    ['Enter while composing', { key: 'Enter', isComposing: true }, 0],
    ['Enter', { key: 'Enter' }, 1],
  ])('%s sends it %i times', (_, key, sent) => {
    const { send } = heldSend();
    const field = show(send);
    fireEvent.change(field, { target: { value: 'A question' } });
    fireEvent.keyDown(field, key);
    expect(send).toHaveBeenCalledTimes(sent);
  });

  it('clears the field at once; a refused comment comes back with the message until the field changes', async () => {
    const { send, answer } = heldSend();
    const field = show(send);
    fireEvent.change(field, { target: { value: '  A question  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(send).toHaveBeenCalledWith('A question');
    expect(field.value).toBe('');
    await answer(false);
    expect(field.value).toBe('A question');
    expect(screen.getByRole('alert').textContent).toBe("Your comment wasn't sent. Check your connection and try again.");
    fireEvent.change(field, { target: { value: 'A question?' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps what was typed while a refused comment was on its way', async () => {
    const { send, answer } = heldSend();
    const field = show(send);
    fireEvent.change(field, { target: { value: 'first try' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    fireEvent.change(field, { target: { value: 'something new' } });
    await answer(false);
    expect(field.value).toBe('something new');
  });
});
