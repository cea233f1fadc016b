#!/usr/bin/env bash
# Copies the three font families of the static files into assets/ (the web build's public folder), with their licence texts.
# Lato comes from Debian's fonts-lato; Montserrat and Varela Round from npm font packages (the
# static TrueType faces of the Google Fonts releases, and Montserrat's variable faces, which npm
# only carries as WOFF2). The results are committed, so a fresh clone needs neither; run this
# again only to refresh them.
set -euo pipefail
assets="$(cd "$(dirname "$0")/../../../assets" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

lato_dir=/usr/share/fonts/truetype/lato
[[ -d $lato_dir ]] || { echo "fonts-lato is not installed (apt-get install fonts-lato)" >&2; exit 1; }

(cd "$work" && npm pack --silent @expo-google-fonts/montserrat@0.4.2 @expo-google-fonts/varela-round@0.4.1 \
    @fontsource-variable/montserrat@5.3.0 >/dev/null)
for tarball in "$work"/*.tgz; do
    mkdir -p "${tarball%.tgz}"
    tar xzf "$tarball" -C "${tarball%.tgz}"
done
montserrat="$work/expo-google-fonts-montserrat-0.4.2/package"
varela="$work/expo-google-fonts-varela-round-0.4.1/package"
variable="$work/fontsource-variable-montserrat-5.3.0/package"

# The licence body is the same for every family; only the copyright line above it differs.
ofl_body() { sed -n '/^-----/,$p' "$montserrat/LICENSE_FONT"; }

mkdir -p "$assets/Lato"
for face in Thin ThinItalic Light LightItalic Regular Italic Bold BoldItalic Black BlackItalic; do
    cp "$lato_dir/Lato-$face.ttf" "$assets/Lato/"
done
{
    echo "Copyright (c) 2010-2011, Łukasz Dziedzic, with Reserved Font Name Lato."
    echo
    echo "This Font Software is licensed under the SIL Open Font License, Version 1.1."
    echo "This license is copied below, and is also available with a FAQ at:"
    echo "https://openfontlicense.org"
    echo
    echo
    ofl_body
} >"$assets/Lato/OFL.txt"

mkdir -p "$assets/Montserrat/static"
declare -A static_names=([100Thin]=Thin [200ExtraLight]=ExtraLight [300Light]=Light [400Regular]=Regular
    [500Medium]=Medium [600SemiBold]=SemiBold [700Bold]=Bold [800ExtraBold]=ExtraBold [900Black]=Black)
for weight in "${!static_names[@]}"; do
    name=${static_names[$weight]}
    cp "$montserrat/$weight/Montserrat_$weight.ttf" "$assets/Montserrat/static/Montserrat-$name.ttf"
    italic=${name}Italic
    [[ $name == Regular ]] && italic=Italic
    cp "$montserrat/${weight}_Italic/Montserrat_${weight}_Italic.ttf" "$assets/Montserrat/static/Montserrat-$italic.ttf"
done
for subset in latin latin-ext; do
    cp "$variable/files/montserrat-$subset-wght-normal.woff2" "$assets/Montserrat/Montserrat-$subset-VariableFont_wght.woff2"
    cp "$variable/files/montserrat-$subset-wght-italic.woff2" \
        "$assets/Montserrat/Montserrat-$subset-Italic-VariableFont_wght.woff2"
done
cp "$montserrat/LICENSE_FONT" "$assets/Montserrat/OFL.txt"

mkdir -p "$assets/Varela_Round"
cp "$varela/400Regular/VarelaRound_400Regular.ttf" "$assets/Varela_Round/VarelaRound-Regular.ttf"
cp "$varela/LICENSE_FONT" "$assets/Varela_Round/OFL.txt"
