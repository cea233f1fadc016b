import type { SeedAccount } from '../seed/demo-school.ts';
import { escapeHtml } from '../http-util.ts';

const page = (title: string, body: string) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<style>body{font-family:sans-serif;max-width:28rem;margin:3rem auto}label{display:block;margin:.6rem 0}
input{width:100%;padding:.4rem}.error{color:#b00020}li{margin:.2rem 0}</style></head>
<body>${body}</body></html>`;

/** The sign-in form: e-mail and password, with the demo school's users listed for convenience. */
export function loginPage(uid: string, accounts: readonly SeedAccount[], error?: string): string {
  const users = accounts
    .map((a) => `<li>${escapeHtml(`${a.firstName} ${a.lastName}`)} (${escapeHtml(a.role)}): <code>${escapeHtml(a.email)}</code></li>`)
    .join('');
  return page(
    'Sign in',
    `<h1>Sign in to the test platform</h1>
${error ? `<p class="error" role="alert">${escapeHtml(error)}</p>` : ''}
<form method="post" action="/interaction/${encodeURIComponent(uid)}/login" id="login">
<label>E-mail <input name="email" type="email" autocomplete="username" required></label>
<label>Password <input name="password" type="password" autocomplete="current-password" required></label>
<button type="submit">Sign in</button>
</form>
<h2>Demo school users</h2><ul>${users}</ul>`,
  );
}

/** The end-session confirmation; `form` is the provider's form with its anti-forgery field. */
export function logoutPage(form: string): string {
  const withChoice = form.replace('</form>', '<input type="hidden" name="logout" value="yes"></form>');
  return page('Sign out', `<h1>Sign out</h1>${withChoice}<button type="submit" form="op.logoutForm">Sign out</button>`);
}
