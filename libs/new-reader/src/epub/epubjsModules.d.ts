// The renderer's frame view, subclassed by the reader; the package's own types leave it out.
declare module 'epubjs/src/managers/views/iframe' {
  const IframeView: new (section: unknown, options: Record<string, unknown>) => object;
  export default IframeView;
}
