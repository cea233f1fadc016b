/** The search bar that takes the top toolbar's place while a search is open. */
export function SearchBar() {
  return null;
}
