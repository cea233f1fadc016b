import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { Button, uiVariantFor } from './Button.tsx';
import { selectedOption } from './Select.tsx';
import { FileCard } from '../media/FileCard.tsx';
import { MediaBrowser } from '../media/MediaBrowser.tsx';
import { safeHttpUrl } from '../content/safeUrl.ts';

describe('older-kit button', () => {
  it.each([
    ['primary', false, 'default'],
    ['danger', false, 'destructive'],
    ['light', false, 'ghost'],
    ['unknown', false, 'default'],
    [undefined, false, 'default'],
    ['danger', true, 'outline'],
  ])('%s with outline %s maps to %s', (variant, outline, expected) => {
    expect(uiVariantFor(variant, outline)).toBe(expected);
  });

  it('renders a danger outline button with the outline classes and a download link for href', () => {
    render(
      <>
        <Button variant="danger" outline>
          Delete
        </Button>
        <Button href="https://files.example.org/a.pdf" download>
          Get
        </Button>
      </>,
    );
    const button = screen.getByRole('button', { name: 'Delete' });
    expect(button).toHaveClass('qm-border-input');
    expect(button).not.toHaveClass('qm-bg-destructive');
    expect(screen.getByRole('link', { name: 'Get' })).toHaveAttribute('download');
  });
});

describe('selectedOption', () => {
  const options = [
    { label: 'One', value: 1 },
    { label: 'Two', value: '2' },
  ];
  it.each([
    ['the value, compared as text', '1', undefined, 'One'],
    ['the default when no value matches', 9, 2, 'Two'],
    ['the first option with neither', undefined, undefined, 'One'],
  ])('picks %s', (_name, value, defaultValue, label) => {
    expect(selectedOption(options, value, defaultValue)?.label).toBe(label);
  });
});

describe('links from server data', () => {
  it.each([
    ['https://cdn.example.org/f.pdf', 'https://cdn.example.org/f.pdf'],
    ['http://cdn.example.org/f.pdf', 'http://cdn.example.org/f.pdf'],
    ['javascript:alert(1)', undefined],
    [' JavaScript:alert(1)', undefined],
    ['data:text/html,<script>alert(1)</script>', undefined],
    ['vbscript:msgbox', undefined],
    ['', undefined],
  ])('%s becomes %s', (input, expected) => {
    expect(safeHttpUrl(input)).toBe(expected);
  });

  it('offers no download for an unsafe file address', () => {
    render(<FileCard fileName="evil.pdf" fileUrl="javascript:alert(1)" downloadable thumbnailUrl="javascript:x" />);
    expect(screen.queryByText('Download')).toBeNull();
    expect(screen.queryByRole('img')).toBeNull();
  });

  it('shows what is known of the upload and a safe download link', () => {
    render(<FileCard fileName="notes.pdf" fileUrl="https://cdn.example.org/notes.pdf" fileUploader="Ada" downloadable />);
    expect(screen.getByText('Uploaded by Ada')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Download' })).toHaveAttribute('href', 'https://cdn.example.org/notes.pdf');
  });
});

describe('MediaBrowser', () => {
  it('selects the first tag in sorted order', () => {
    render(
      <MediaBrowser
        isOpen
        content={{ zeta: { tagName: 'Videos', data: [{ fileName: 'clip.mp4' }] }, alpha: { tagName: 'Images', data: [{ fileName: 'pic.png' }] } }}
      />,
    );
    expect(screen.getByRole('tab', { selected: true })).toHaveTextContent('Images');
    expect(screen.getByText('pic.png')).toBeInTheDocument();
    expect(screen.queryByText('clip.mp4')).toBeNull();
  });
});
