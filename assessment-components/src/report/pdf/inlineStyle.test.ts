import { describe, expect, it } from 'vitest';
import { readInlineStyle } from './inlineStyle';

describe('inline styles of printed HTML', () => {
  it.each<[string, string, object]>([
    ['colours', 'color: #c00; background-color: rgb(255, 240, 200)', { color: '#c00', backgroundColor: 'rgb(255, 240, 200)' }],
    ['bold from weight 600', 'font-weight: 600', { fontWeight: 'bold' }],
    ['weight 500 is not bold', 'font-weight: 500', { fontWeight: 'normal' }],
    ['bold by name, italic by oblique', 'font-weight: bold; font-style: oblique', { fontWeight: 'bold', fontStyle: 'italic' }],
    ['sizes in pixels, points and ems', 'font-size: 16px; padding-left: 12pt; padding-top: 2em', { fontSize: 12, paddingLeft: 12, paddingTop: 22 }],
    ['the first value of a padding shorthand', 'padding: 8px 4px', { padding: 6 }],
    ['alignment and decoration', 'text-align: CENTER; text-decoration: underline dotted', { textAlign: 'center', textDecoration: 'underline' }],
    ['Times keeps the built-in face, with the embedded ones behind it', 'font-family: "Times New Roman", serif', { fontFamily: ['Times-Roman', 'Lato', 'DejaVu Sans'] }],
    ['Courier likewise', "font-family: 'Courier New'", { fontFamily: ['Courier', 'Lato', 'DejaVu Sans'] }],
    ['any other face becomes Lato', 'font-family: Comic Sans MS', { fontFamily: ['Lato', 'DejaVu Sans'] }],
    ['unreadable and unknown values are left out', 'font-size: large; text-align: start; margin: 4px; color:; :x; padding: -3px', {}],
    ['!important is read through', 'color: red !important', { color: 'red' }],
  ])('%s', (_name, style, expected) => {
    expect(readInlineStyle(style)).toEqual(expected);
  });
});
