// ESLint for every web package, the page script, the tests and the scripts (`scripts/lint.mjs`
// runs it in `make test`). Type information is used only where it finds what the compiler does not:
// promises that nobody awaits or that go where a plain callback is expected.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const typeAwareRules = {
  '@typescript-eslint/no-floating-promises': [
    'error',
    {
      allowForKnownSafeCalls: [
        // node:test registers suites and tests with these; their promises are the runner's to await.
        { from: 'package', package: 'node:test', name: ['describe', 'it', 'test', 'suite', 'before', 'after', 'beforeEach', 'afterEach'] },
        // Under the declarative router the frame uses, navigate() changes the address at once and
        // returns nothing; only a data router's navigate answers a promise.
        { from: 'package', package: 'react-router', name: 'NavigateFunction' },
      ],
    },
  ],
  '@typescript-eslint/no-misused-promises': 'error',
};

export default tseslint.config(
  {
    ignores: ['**/node_modules/', '**/dist/', 'build*/', 'dist/', '**/test-results/', '**/playwright-report/', '**/*.d.ts'],
  },
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
  },
  js.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    extends: [tseslint.configs.recommended],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    rules: {
      ...typeAwareRules,
      // An unused name is usually a leftover; a leading underscore marks one kept on purpose.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }],
    },
  },
  {
    files: ['**/*.{ts,tsx,js,jsx,mjs}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    // Tests read JSON answers and page globals handed over by page.evaluate; `any` there spares
    // restating shapes that the assertions check anyway.
    files: ['tests/**', '**/*.test.{ts,tsx}', '**/*.spec.ts', '**/testing/**', '**/*.test-helper.ts'],
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
  {
    // The page script runs in the web view before the page's own scripts, as a classic script.
    files: ['vessa/js/**/*.ts'],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ['**/*.{js,mjs,cjs}'],
    languageOptions: { globals: { ...globals.node } },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }],
    },
  },
  {
    // The shell's end-to-end tests are plain modules. A TypeScript project of their own, for the
    // lint only (the type check leaves them alone), lets the type-aware rules see which calls
    // answer promises.
    files: ['tests/shell/**/*.mjs'],
    languageOptions: {
      parser: tseslint.parser,
      parserOptions: { project: './tests/shell/tsconfig.lint.json', tsconfigRootDir: import.meta.dirname },
      // Functions passed to the web view through WebDriver run in the page, not in Node.
      globals: { ...globals.node, ...globals.browser },
    },
    plugins: { '@typescript-eslint': tseslint.plugin },
    rules: typeAwareRules,
  },
);
