// The web packages' boundaries, checked in `make test` by `scripts/lint.mjs boundaries`.
//
// Packages depend one way, in layers: a package may import packages of its own layer or of the
// layers below it, never of a layer above. Feature packages may not import one another either: what
// two features share moves down into a lower package. The application frame sits on top.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { root, workspaceFolders } from './scripts/workspaces.mjs';

export const LAYERS = [
  {
    name: 'base',
    packages: ['ui', 'common', 'data', 'vessa-api', 'reader-links'],
    why: 'shared utilities, the UI kit, the records, the page API and reader links',
  },
  {
    name: 'data',
    packages: ['component-library', 'api-contract', 'casl', 'fetch-wrapper', 'rest-client'],
    why: 'the component kit, the REST contract, permissions and the transport',
  },
  { name: 'state', packages: ['state'], why: 'the store' },
  {
    name: 'items',
    packages: ['annotations'],
    why: 'the page-item library (item frames, viewers, the rich-text item editor), which the reader mounts',
  },
  {
    name: 'feature',
    packages: ['clouds-and-content', 'new-reader', 'assessment-components', 'tour', 'feedback-ui'],
    why: 'screens and their logic; features never import one another',
  },
  { name: 'app', packages: ['reader-wrapper'], why: 'the application frame' },
];

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The folder of each workspace package, by its short name (@quillmere/<name>). */
export function packageFolders() {
  const folders = {};
  for (const folder of workspaceFolders()) {
    const { name } = JSON.parse(readFileSync(join(root, folder, 'package.json'), 'utf8'));
    if (name?.startsWith('@quillmere/')) folders[name.slice('@quillmere/'.length)] = folder;
  }
  return folders;
}

const folders = packageFolders();
const present = (names) => names.filter((name) => folders[name]);
const pathOf = (names) => `^(${present(names).map((name) => escape(folders[name])).join('|')})/`;

// Test files and test support: they may use what production code must not see.
const TEST_FILE = '(^tests/|/test/|/testing/|/fixtures?/|\\.test\\.[cm]?[jt]sx?$|\\.test-helper\\.[cm]?[jt]sx?$|\\.spec\\.[jt]sx?$)';
const TEST_SUPPORT = '(/testing/|\\.test-helper\\.[cm]?[jt]sx?$|/test/|^tests/)';
const ANY_PACKAGE = `^(${workspaceFolders().map(escape).join('|')}|vessa/js|scripts)/`;

const layerRules = LAYERS.flatMap((layer, index) => {
  const above = LAYERS.slice(index + 1).flatMap((higher) => present(higher.packages));
  if (!present(layer.packages).length || !above.length) return [];
  return [
    {
      name: `${layer.name}-layer-imports-upward`,
      severity: 'error',
      comment:
        `The ${layer.name} layer (${layer.why}) may import only its own layer and the layers below it; ` +
        `${above.join(', ')} sit above it.`,
      from: { path: pathOf(layer.packages) },
      to: { path: pathOf(above) },
    },
  ];
});

const features = LAYERS.find((layer) => layer.name === 'feature').packages;

// Entries of a feature package that hold records and their rules without any screen, which other
// features may import (a package's own folder is always allowed).
const SHARED_FEATURE_ENTRIES = [
  // The assessment records and rules: the clouds' lists show assessments and their states.
  { from: 'clouds-and-content', entry: 'assessment-components/src/model/' },
];

export default {
  forbidden: [
    ...layerRules,
    ...(present(features).length > 1
      ? [
          {
            name: 'feature-imports-feature',
            severity: 'error',
            comment: 'A feature package never imports another feature package; move what both need into a lower layer.',
            from: {
              path: `^(${present(features).map((name) => escape(folders[name])).join('|')})/`,
              pathNot: `^(${SHARED_FEATURE_ENTRIES.map(({ from }) => escape(folders[from] ?? from)).join('|')})/`,
            },
            to: { path: pathOf(features), pathNot: '^$1/' },
          },
          ...SHARED_FEATURE_ENTRIES.filter(({ from }) => folders[from]).map(({ from, entry }) => ({
            name: `${from}-imports-feature`,
            severity: 'error',
            comment: `${from} may import ${entry} of another feature (its records and rules, no screens) and nothing else of it.`,
            from: { path: `^${escape(folders[from])}/` },
            to: { path: pathOf(features), pathNot: `^(${escape(folders[from])}/|${escape(entry)})` },
          })),
        ]
      : []),
    {
      name: 'no-circular',
      severity: 'error',
      comment:
        'Modules that import each other in a circle load in an order nobody chose; break the circle. ' +
        'Imports of types only are erased before the code runs and do not count.',
      from: {},
      to: { circular: true, viaOnly: { dependencyTypesNot: ['type-only'] } },
    },
    {
      name: 'relative-import-into-another-package',
      severity: 'error',
      comment:
        "Another package is imported by its name (@quillmere/<name>, or an entry its package.json exports), never by a relative path into its folder.",
      from: { path: ANY_PACKAGE },
      to: { path: ANY_PACKAGE, dependencyTypes: ['local'], dependencyTypesNot: ['aliased'], pathNot: '^$1/' },
    },
    {
      name: 'production-imports-test-support',
      severity: 'error',
      comment: 'Production code never imports tests or test helpers; they are not part of the shipped program.',
      from: { pathNot: TEST_FILE },
      to: { path: TEST_SUPPORT },
    },
    {
      name: 'barrel-imported-inside-its-package',
      severity: 'error',
      comment: "A package's own modules import each other directly, not through the package's index.",
      from: { path: '^((?:libs|apps)/[^/]+|ui|vessa/api|assessment-components)/src/(?!index\\.ts$)', pathNot: TEST_FILE },
      to: { path: '^$1/src/index\\.ts$' },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^(build[^/]*|dist)/|(^|/)test-results/' },
    tsConfig: { fileName: 'tsconfig.base.json' },
    tsPreCompilationDeps: true,
    combinedDependencies: true,
    enhancedResolveOptions: {
      exportsFields: ['exports'],
      conditionNames: ['import', 'require', 'node', 'default', 'types'],
      extensions: ['.ts', '.tsx', '.js', '.mjs', '.cjs', '.jsx', '.json', '.d.ts'],
      mainFields: ['module', 'main', 'types', 'typings'],
    },
    cache: false,
  },
};
