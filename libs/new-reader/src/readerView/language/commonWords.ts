/**
 * The detector's common words per language, in the order languages are scored: ties go to the
 * language that scored first, so the order matters.
 */
export const COMMON_WORDS: ReadonlyArray<readonly [lang: string, words: ReadonlySet<string>]> = [
  [
    'en',
    new Set(
      (
        'the and is of to in it you that was for are with this have over what my i he she they we hello ' +
        // Words common in instructions.
        'these those into from your each which their there will would can could should how when where why answer write read following below about before after ' +
        // And in worksheet instructions.
        'does say often not but who some be use look listen match complete'
      ).split(' '),
    ),
  ],
  [
    'fr',
    new Set(
      (
        'le la les et est un une des du que je il elle pas pour sur avec dans nous vous bonjour ce qui ' +
        // Short lesson lines.
        'ne mon mes au aux très mais où suis sont ai fais fait souvent jamais toujours quelquefois parfois beaucoup aussi chez fois par'
      ).split(' '),
    ),
  ],
  ['es', new Set('el la los las y es un una que de en por para con no yo hola muy está pero como del'.split(' '))],
  ['de', new Set('der die das und ist ein eine nicht ich du sie mit auf den dem zu auch hallo wir es von'.split(' '))],
  ['it', new Set('il lo gli e è un una che di non per con sono ciao della io mi ma anche questo'.split(' '))],
  ['pt', new Set('o os as e é um uma que não de do da em para com eu olá você muito mas ao'.split(' '))],
  ['nl', new Set('de het een en is van niet ik je dat op met voor zijn hallo wij maar ook naar'.split(' '))],
  ['id', new Set('yang dan di ini itu saya tidak ada dengan untuk dari ke akan kamu apa juga halo sudah bisa'.split(' '))],
  ['pl', new Set('i w nie na się jest to że z do jak ale tak czy dzień cześć ja ty jestem'.split(' '))],
  ['tr', new Set('ve bir bu da de ne için ben sen çok merhaba var yok ile gibi ama olarak mi değil'.split(' '))],
  ['tl', new Set('ang ng sa mga ay na at ako ikaw siya hindi po ito kumusta salamat may para'.split(' '))],
  ['sv', new Set('och är att det som en på jag inte med för har hej av till men om vi'.split(' '))],
];

export const COMMON_WORDS_BY_LANG: ReadonlyMap<string, ReadonlySet<string>> = new Map(COMMON_WORDS);

/** Letters that tell a language, each worth two points to it. */
export const TELLING_LETTERS: ReadonlyMap<string, string> = new Map([
  ['ß', 'de'],
  ['ñ', 'es'],
  ['¿', 'es'],
  ['¡', 'es'],
  ['ã', 'pt'],
  ['õ', 'pt'],
  ['ł', 'pl'],
  ['ą', 'pl'],
  ['ę', 'pl'],
  ['ś', 'pl'],
  ['ź', 'pl'],
  ['ż', 'pl'],
  ['ń', 'pl'],
  ['ı', 'tr'],
  ['ş', 'tr'],
  ['ğ', 'tr'],
  ['å', 'sv'],
  ['œ', 'fr'],
]);
