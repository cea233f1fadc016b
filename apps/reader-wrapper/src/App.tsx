export const APP_NAME = 'Quillmere';
export const APP_VERSION = '6.1.14';

export function App() {
  return (
    <main className="qm-app">
      <h1>{APP_NAME}</h1>
      <p data-testid="app-version">{APP_VERSION}</p>
    </main>
  );
}
