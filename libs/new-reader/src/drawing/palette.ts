/** The pen colours, each at least 3:1 against a white page. */
export const PEN_COLOURS = [
  { value: '#000000', label: 'Black' },
  { value: '#1d4ed8', label: 'Blue' },
  { value: '#dc2626', label: 'Red' },
  { value: '#15803d', label: 'Green' },
] as const;

/** Pen widths in annotation units; they size the eraser too. */
export const PEN_WIDTHS = [
  { value: 2, label: 'Thin', eraser: 'Small' },
  { value: 4, label: 'Medium', eraser: 'Medium' },
  { value: 8, label: 'Thick', eraser: 'Large' },
] as const;
export const DEFAULT_PEN_WIDTH = 4;

/** Area highlight colours: the value fills (at 35%), the darker shade draws an outline. */
export const AREA_COLOURS = [
  { value: '#facc15', outline: '#ca8a04', label: 'Yellow' },
  { value: '#4ade80', outline: '#16a34a', label: 'Green' },
  { value: '#60a5fa', outline: '#2563eb', label: 'Blue' },
  { value: '#f472b6', outline: '#db2777', label: 'Pink' },
] as const;
