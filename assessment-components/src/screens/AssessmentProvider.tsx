import { Toaster, TooltipProvider } from '@quillmere/ui';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useState, type ReactNode } from 'react';

/** The query cache of a page that shows the screens on its own: five minutes fresh, two retries, writes sent even offline. */
export function createAssessmentQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: 5 * 60_000, retry: 2 },
      mutations: { networkMode: 'always' },
    },
  });
}

/** Gives a page that embeds the screens without a host of its own a query cache and a toaster. */
export function AssessmentProvider({ children }: { children: ReactNode }) {
  const [client] = useState(createAssessmentQueryClient);
  return (
    <QueryClientProvider client={client}>
      <TooltipProvider>{children}</TooltipProvider>
      <Toaster />
    </QueryClientProvider>
  );
}
