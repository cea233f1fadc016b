import { fireEvent, render, screen } from '@testing-library/react';
import { buildValues } from '@quillmere/common';
import { describe, expect, it, vi } from 'vitest';
import '../index';
import { formElementRegistry } from '../registry';
import type { ElementInstance, FormComponentProps } from '../types';
import { rewriteEmbedUrl, videoSiteOf, youTubeIdOf } from './mediaUrls';
import { criterionGradeOf, criterionRecord } from './criterionType';
import { videoSizeOf } from './mediaTypes';

// These render whole questions and press through them; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 15_000 });

// The embed page lives at the web app's origin, or the page's own when none is configured.
const embedOrigin = () => buildValues.WEBAPP_ORIGIN || window.location.origin;
const media = (type: string, extra: Record<string, unknown>, docs: ElementInstance['uploadDocs'] = []): ElementInstance => ({ id: 'm1', type, extraAttributes: extra, uploadDocs: docs });
const show = (element: ElementInstance) => {
  const View = formElementRegistry[element.type]!.formComponent;
  const props = { elementInstance: element } as unknown as FormComponentProps;
  return render(<View {...props} />);
};

describe('embedded page addresses', () => {
  it.each([
    ['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'https://www.youtube.com/embed/dQw4w9WgXcQ'],
    ['https://youtube.com/watch?feature=share&v=dQw4w9WgXcQ', 'https://www.youtube.com/embed/dQw4w9WgXcQ'],
    ['https://youtu.be/dQw4w9WgXcQ', 'https://www.youtube.com/embed/dQw4w9WgXcQ'],
    ['youtu.be/dQw4w9WgXcQ', 'https://www.youtube.com/embed/dQw4w9WgXcQ'],
    ['https://www.youtube.com/watch?v=short', 'https://www.youtube.com/watch?v=short'],
    ['https://vimeo.com/123456789', 'https://player.vimeo.com/video/123456789'],
    ['https://vimeo.com/channels/staff', 'https://vimeo.com/channels/staff'],
    ['https://en.wikipedia.org/wiki/Photosynthesis', 'https://en.wikipedia.org/wiki/Photosynthesis'],
  ])('%s becomes %s', (url, expected) => {
    expect(rewriteEmbedUrl(url)).toBe(expected);
  });

  it('frames a web page unchanged, YouTube through the embed page, and refuses any other scheme', () => {
    const frame = (url: string) => {
      const view = show(media('IFrameField', { title: 'Read this', url }));
      const src = view.container.querySelector('iframe')?.getAttribute('src') ?? screen.queryByText('No content available')?.textContent;
      view.unmount();
      return src;
    };
    expect(frame('https://en.wikipedia.org/wiki/Photosynthesis')).toBe('https://en.wikipedia.org/wiki/Photosynthesis');
    expect(frame('https://youtu.be/dQw4w9WgXcQ')).toBe(`${embedOrigin()}/embed/youtube.html?v=dQw4w9WgXcQ`);
    expect(frame('javascript:alert(document.cookie)')).toBe('No content available');
    expect(frame('file:///etc/passwd')).toBe('No content available');
    expect(frame('')).toBe('No content available');
  });

  it('knows the video sites and their ids', () => {
    expect(['https://www.youtube.com/watch?v=dQw4w9WgXcQ', 'youtube.com/shorts/dQw4w9WgXcQ', 'https://vimeo.com/1', 'https://example.com/v.mp4', 'https://youtube.com/'].map(videoSiteOf)).toEqual([
      'youtube',
      'youtube',
      'vimeo',
      undefined,
      undefined,
    ]);
    expect(youTubeIdOf('youtube.com/shorts/dQw4w9WgXcQ')).toBe('dQw4w9WgXcQ');
  });
});

describe('media display', () => {
  it('plays a video id naming no document but holding a YouTube address through the embed page', () => {
    const { container } = show(media('VideoField', { videoData: { uploadId: 'https://youtu.be/dQw4w9WgXcQ' }, videoSize: 'small' }));
    const frame = container.querySelector('iframe')!;
    expect(frame.getAttribute('src')).toBe(`${embedOrigin()}/embed/youtube.html?v=dQw4w9WgXcQ`);
    expect(frame.style.width).toBe('320px');
  });

  it('plays a document in a plain video element, and shows a missing or unsafe source as no video', () => {
    const doc = { id: 'v1', presignedURL: 'https://content.example/lesson.mp4', origFileName: 'lesson.mp4' } as never;
    const { container, unmount } = show(media('VideoField', { videoData: { uploadId: 'v1' } }, [doc]));
    expect(container.querySelector('video')?.getAttribute('src')).toBe('https://content.example/lesson.mp4');
    unmount();
    for (const videoData of [null, { uploadId: 'javascript:alert(1)' }]) {
      const view = show(media('VideoField', { videoData }));
      expect(screen.getByText('No video available')).toBeInTheDocument();
      view.unmount();
    }
    expect([videoSizeOf('large'), videoSizeOf('huge'), videoSizeOf(undefined)]).toEqual([
      { width: 640, height: 360 },
      { width: 455, height: 256 },
      { width: 455, height: 256 },
    ]);
  });

  it('links an attachment only to a web address, opening apart from the program', () => {
    const doc = { id: 'f1', presignedURL: 'https://content.example/sheet.pdf', origFileName: 'Safety sheet.pdf' } as never;
    show(media('FileAttachmentField', { fileAttachmentData: { uploadId: 'f1' } }, [doc]));
    const link = screen.getByRole('link', { name: 'Safety sheet.pdf' });
    expect([link.getAttribute('href'), link.getAttribute('target'), link.getAttribute('rel')]).toEqual(['https://content.example/sheet.pdf', '_blank', 'noopener noreferrer']);
    const view = show(media('FileAttachmentField', { fileAttachmentData: { uploadId: 'javascript:alert(1)' } }));
    expect(view.getByText('No file available')).toBeInTheDocument();
  });

  it('shows a picture without credentials, with its caption cleaned', () => {
    const { container } = show(media('ImageField', { imageData: { uploadId: 'https://content.example/cell.png' }, caption: '<p onclick="x()">A plant cell</p>' }));
    const image = screen.getByAltText('Display image');
    expect([image.getAttribute('src'), image.getAttribute('crossorigin')]).toEqual(['https://content.example/cell.png', 'anonymous']);
    expect(container.innerHTML).not.toContain('onclick');
    expect(screen.getByText('A plant cell')).toBeInTheDocument();
  });
});

describe('the criterion', () => {
  const criterion: ElementInstance = { id: 'c1', type: 'CriterionField', extraAttributes: { labelHtml: '<p>Wears safety glasses</p>', helperText: 'Observed in the lab' }, maxMarks: 1, passMark: 1 };
  const stored = { id: 'a9', contentId: 'c1', answer: '{"grade":"satisfactory"}', marks: 1, notes: 'old note', uploadIds: ['u'], uploadDocs: [] } as never;

  it.each([
    ['{"grade":"satisfactory"}', 'satisfactory'],
    [{ grade: 'not_yet_satisfactory' }, 'not_yet_satisfactory'],
    ['{not json', undefined],
    ['{"grade":"maybe"}', undefined],
    [null, undefined],
  ])('reads %j as %s', (answer, grade) => {
    expect(criterionGradeOf(answer)).toBe(grade);
  });

  it('builds whole records: full marks, none, or cleared, always with empty notes', () => {
    expect(criterionRecord(criterion, undefined, 'satisfactory')).toEqual({ id: 'temp:c1', contentId: 'c1', type: 'CriterionField', answer: '{"grade":"satisfactory"}', marks: 1, notes: '', uploadDocs: null, uploadIds: null });
    expect(criterionRecord(criterion, stored, 'not_yet_satisfactory')).toMatchObject({ id: 'a9', answer: '{"grade":"not_yet_satisfactory"}', marks: 0, notes: '', uploadIds: ['u'] });
    expect(criterionRecord(criterion, stored, undefined)).toMatchObject({ answer: '{}', marks: null, notes: '' });
  });

  it('marks "S", and "S" again clears it; it shows only once the attempt is handed in', () => {
    const Grading = formElementRegistry.CriterionField!.gradingComponent!;
    const onGradeChange = vi.fn();
    const { container, rerender } = render(<Grading elementInstance={criterion} questionNumber="4" studentAnswer={undefined} onGradeChange={onGradeChange} currentAttempt={{ submitted: false } as never} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<Grading elementInstance={criterion} questionNumber="4" studentAnswer={stored} onGradeChange={onGradeChange} currentAttempt={{ submitted: true } as never} />);
    expect(container.querySelector('[data-criterion-row]')?.getAttribute('data-criterion-row')).toBe('satisfactory');
    fireEvent.click(screen.getByRole('radio', { name: 'Mark as satisfactory' }));
    expect(onGradeChange).toHaveBeenLastCalledWith(expect.objectContaining({ answer: '{}', marks: null, notes: '' }));
    fireEvent.click(screen.getByRole('radio', { name: 'Mark as not yet satisfactory' }));
    expect(onGradeChange).toHaveBeenLastCalledWith(expect.objectContaining({ answer: '{"grade":"not_yet_satisfactory"}', marks: 0 }));
  });

  it('reviews as its marks and the judgement, and as nothing without marks', () => {
    const Review = formElementRegistry.CriterionField!.reviewComponent!;
    const { rerender } = render(<Review elementInstance={criterion} questionNumber="4" studentAnswer={stored} />);
    expect(screen.getByText('1/1 marks')).toBeInTheDocument();
    expect(screen.getByText(/Satisfactory \(S\)/)).toBeInTheDocument();
    rerender(<Review elementInstance={criterion} questionNumber="4" studentAnswer={{ contentId: 'c1', answer: '{}' } as never} />);
    expect(screen.queryByText(/marks/)).toBeNull();
  });
});
