/** Stands in for a page that is not part of the client yet, so that its address already has its place and title. */
export function PlaceholderPage({ name }: { name: string }) {
  return (
    <main className="qm-p-4" data-testid="placeholder-page">
      <h1 className="qm-text-xl">{name}</h1>
    </main>
  );
}

