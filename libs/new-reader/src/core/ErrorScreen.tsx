export function ErrorScreen({
  message,
  onReload,
  onGoBack,
}: {
  message: string;
  onReload?: () => void;
  onGoBack?: () => void;
}) {
  return (
    <div className="qm-reader-error" role="alert" style={{ margin: 'auto', textAlign: 'center', padding: 24 }}>
      <h6>Error Loading Content</h6>
      <p>{message}</p>
      <div style={{ display: 'flex', gap: 8, justifyContent: 'center' }}>
        <button type="button" onClick={onReload}>
          Retry
        </button>
        <button type="button" onClick={onGoBack}>
          Back to safety
        </button>
      </div>
    </div>
  );
}
