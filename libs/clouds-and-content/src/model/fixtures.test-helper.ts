import type { Book, Cloud } from '@quillmere/data';

export function book(id: string, fields: Partial<Book> = {}): Book {
  return { id, title: `Book ${id}`, created: '2024-01-01T00:00:00.000Z', updated: '2024-01-01T00:00:00.000Z', deleted: false, pdfURI: `https://x.test/${id}.pdf`, ...fields } as Book;
}

export function cloud(id: string, name: string, fields: Partial<Cloud> = {}): Cloud {
  return {
    id,
    name,
    description: '',
    institution: 'i1',
    type: 'User',
    members: [],
    admins: [],
    books: [],
    addBookAdminOnly: true,
    persistent: true,
    created: '2024-01-01T00:00:00.000Z',
    updated: '2024-01-01T00:00:00.000Z',
    deleted: false,
    ...fields,
  } as Cloud;
}
