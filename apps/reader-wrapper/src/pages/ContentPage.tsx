import { Button } from '@quillmere/ui';
import { useNavigate } from 'react-router';
import type { Refresh } from '../frame/useRefresh';
import { PlaceholderPage } from './PlaceholderPage';

/** The content manager's place. Its way home reloads the collections with progress first, so the home page shows what was changed here. */
export function ContentPage({ refresh }: { refresh: Refresh }) {
  const navigate = useNavigate();
  return (
    <>
      <PlaceholderPage name="Content" />
      <Button
        variant="outline"
        className="qm-mx-4"
        onClick={() => void refresh().then(() => navigate('/'))}
      >
        Home
      </Button>
    </>
  );
}
