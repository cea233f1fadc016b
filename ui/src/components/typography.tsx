import { styled } from './card.tsx';

export const H1 = styled('h1', 'qm-scroll-m-20 qm-text-4xl qm-font-extrabold qm-tracking-tight lg:qm-text-5xl', 'H1');
export const H2 = styled('h2', 'qm-scroll-m-20 qm-border-b qm-pb-2 qm-text-3xl qm-font-semibold qm-tracking-tight first:qm-mt-0', 'H2');
export const H3 = styled('h3', 'qm-scroll-m-20 qm-text-2xl qm-font-semibold qm-tracking-tight', 'H3');
export const H4 = styled('h4', 'qm-scroll-m-20 qm-text-xl qm-font-semibold qm-tracking-tight', 'H4');
export const P = styled('p', 'qm-leading-7 [&:not(:first-child)]:qm-mt-6', 'P');
export const Lead = styled('p', 'qm-text-xl qm-text-muted-foreground', 'Lead');
export const Large = styled('div', 'qm-text-lg qm-font-semibold', 'Large');
export const Small = styled('small', 'qm-text-sm qm-font-medium qm-leading-none', 'Small');
export const Subtle = styled('p', 'qm-text-sm qm-text-muted-foreground', 'Subtle');
export const Text = styled('span', 'qm-text-base', 'Text');
export const BlockQuote = styled('blockquote', 'qm-mt-6 qm-border-l-2 qm-pl-6 qm-italic', 'BlockQuote');
export const Code = styled('pre', 'qm-overflow-x-auto qm-rounded-md qm-bg-muted qm-p-4 qm-font-mono qm-text-sm', 'Code');
export const InlineCode = styled(
  'code',
  'qm-relative qm-rounded qm-bg-muted qm-px-[0.3rem] qm-py-[0.2rem] qm-font-mono qm-text-sm qm-font-semibold',
  'InlineCode',
);
export const UL = styled('ul', 'qm-my-6 qm-ml-6 qm-list-disc [&>li]:qm-mt-2', 'UL');
export const LI = styled('li', '', 'LI');
