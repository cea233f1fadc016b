import { describe, expect, it } from 'vitest';
import { createEmptyAnnotation } from './annotationContainers';
import { overlayTextAnnotationSchema } from './annotationSchemas';
import { cloudBookIds } from './cloudBooks';
import { getUserScopes } from './jwtPayload';
import { bookmarkToApi, commentToApi } from './wireForms';

const base = { pageNumber: 2, author: 'u1', book: 'b1', color: '#FF6900', rect: { x: 1, y: 2, width: 120, height: 40 } };

describe('new overlay annotations', () => {
  it('a text box starts at 16 while the format default for a missing size is 24', () => {
    const created = createEmptyAnnotation('OverlayText', base);
    expect(created.data).toMatchObject({ fontSize: 16, text: 'Enter Text', belowContent: true });
    expect(created.id).toMatch(/^[0-9a-f]{24}$/);
    expect(created.version).toBe('3');
    const { fontSize: _dropped, ...withoutSize } = created.data as Record<string, unknown>;
    expect(overlayTextAnnotationSchema.parse({ ...created, data: withoutSize }).data.fontSize).toBe(24);
  });

  it('a rectangle has a fully transparent stroke and fills with the colour', () => {
    expect(createEmptyAnnotation('Rectangle', base).data).toMatchObject({ fill: '#FF6900', stroke: '#00000000', strokeWidth: 0 });
  });

  it('preferences replace defaults but never the fixed fields', () => {
    const annoPrefs = { Circle: { fill: '#0693E3', rect: { x: 0, y: 0, width: 1, height: 1 }, belowContent: false } };
    const created = createEmptyAnnotation('Circle', { ...base, annoPrefs });
    expect(created.data).toMatchObject({ fill: '#0693E3', rect: base.rect, belowContent: true });
  });
});

describe('record helpers', () => {
  it('cloudBookIds keeps the custom order, then adds book resources once', () => {
    const cloud = {
      books: ['b2', 'b1'],
      resources: [
        { id: 'b1', type: 'Book' as const },
        { id: 'b3', type: 'Book' as const },
        { id: 'a1', type: 'VETAssessment' as const },
      ],
    };
    expect(cloudBookIds(cloud)).toEqual(['b2', 'b1', 'b3']);
    expect(cloudBookIds(undefined)).toEqual([]);
  });

  it('getUserScopes keeps the known names in order', () => {
    expect(getUserScopes({ userScope: 'U_Publisher_Author Unknown U_PopulateSchoolClouds' })).toEqual([
      'U_Publisher_Author',
      'U_PopulateSchoolClouds',
    ]);
    expect(getUserScopes({})).toEqual([]);
  });

  it('wire forms fill the defaults the server expects', () => {
    expect(commentToApi({ id: 'c1' })).toMatchObject({ subjectType: 'Unknown', version: '2', authorId: '', subjectId: '', text: '', visibleInClouds: [] });
    expect(bookmarkToApi({ id: 'k1', clientCreated: 5 } as never)).toMatchObject({ version: '2', clientCreated: '5' });
  });
});
