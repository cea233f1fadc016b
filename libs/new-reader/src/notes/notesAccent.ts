/** The notes' dark teal (hue, saturation, lightness): tints, edges, badges and one's own comment bubbles. */
export const NOTES_ACCENT = '180 85% 24%';
